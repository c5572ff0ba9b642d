#pragma once
#include <QList>
#include <QString>

#include "print/engine/Dataset.h"
#include "print/engine/PrintState.h"
#include "print/engine/TextExpression.h"

namespace report {

// A condition with its fields resolved to their datasets. Two numbers
// compare as numbers; otherwise only "=" and "<>" compare, as text, and an
// order comparison with a side that is not a number (an empty reading) does
// not hold.
class BoundCondition
{
public:
    // Every field of the condition must have its dataset in `datasets`,
    // in the order of the condition's operands.
    BoundCondition(Condition condition, QList<const Dataset *> datasets);

    // value: the object's own value.
    bool holds(const PrintState &state, const QString &value) const;

private:
    bool node(int index, const PrintState &state, const QString &value) const;
    QString operand(int index, const PrintState &state, const QString &value) const;

    Condition m_condition;
    QList<const Dataset *> m_datasets; // per operand, null for all but fields
};

} // namespace report
