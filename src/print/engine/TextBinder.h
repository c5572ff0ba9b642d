#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "print/engine/Accumulator.h"
#include "print/engine/BoundCondition.h"
#include "print/engine/BoundText.h"
#include "print/engine/Dataset.h"
#include "print/engine/Definition.h"
#include "print/engine/TextExpression.h"

namespace report {

// Resolves the texts of one template page against the datasets: field
// references become fields to read per row, aggregates become their results
// over all rows of their data band, [Date] and [Time] the build's moment.
// Every error is added to the list with the object's name, and the failing
// expression shows nothing.
class TextBinder
{
public:
    TextBinder(const ReportPage &page, const QHash<QString, const Dataset *> &datasets, const QDateTime &moment,
        QStringList *errors);

    BoundText bind(const View &view);
    // A condition of the named object; none when it cannot be read.
    std::optional<BoundCondition> bindCondition(const QString &owner, const QString &condition);
    // A group header's condition: the field whose change starts a group.
    std::optional<BoundText> bindGroupKey(const Band &band);

private:
    // An aggregate's result, or none and an error.
    std::optional<double> aggregate(const TextPart &part, QString *error);
    const Band *dataBand(const TextPart &part, QString *error) const;
    const Dataset *dataset(const QString &name, const QString &field, QString *error) const;

    const ReportPage &m_page;
    const QHash<QString, const Dataset *> &m_datasets;
    QDateTime m_moment;
    QStringList *m_errors;
    // A field's values over its data band's rows, read once for all the
    // aggregates over it.
    struct Column
    {
        Accumulator values;
        QString problem; // the first value that is not a number
    };
    QHash<QString, Column> m_columns; // by band and field
};

} // namespace report
