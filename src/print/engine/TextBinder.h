#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "print/engine/Accumulator.h"
#include "print/engine/BoundCondition.h"
#include "print/engine/BoundText.h"
#include "print/engine/Dataset.h"
#include "print/engine/Definition.h"
#include "print/engine/TextExpression.h"

namespace report {

// The errors of a build in the order of the objects they belong to, however
// late each is found: an aggregate's values are read only when it prints.
class ErrorList
{
public:
    void add(int order, const QString &text) { m_errors.append({order, text}); }
    bool isEmpty() const { return m_errors.isEmpty(); }
    QStringList texts() const;

private:
    QList<std::pair<int, QString>> m_errors;
};

// Resolves the texts of one template page against the datasets: field
// references become fields to read per row, aggregates become their results
// over all rows of their data band, worked out when first shown, [Date] and
// [Time] the build's moment. Every error is added to the list with the
// object's name, and the failing expression shows nothing. Keep the binder
// while its bound texts are used.
class TextBinder
{
public:
    TextBinder(const ReportPage &page, const QHash<QString, const Dataset *> &datasets, const QDateTime &moment,
               ErrorList *errors);

    // order: the object's place among the errors.
    BoundText bind(const View &view, int order);
    // A condition of the named object; none when it cannot be read.
    std::optional<BoundCondition> bindCondition(const QString &owner, const QString &condition, int order);
    // A group header's condition: the field whose change starts a group.
    std::optional<BoundText> bindGroupKey(const Band &band, int order);

private:
    // The text an aggregate shows, or an error.
    QString aggregate(const TextPart &part, const Dataset *source, const Band *band, const ValueFormat &format,
                      QString *error);
    const Band *dataBand(const TextPart &part, QString *error) const;
    const Dataset *dataset(const QString &name, const QString &field, QString *error) const;

    const ReportPage &m_page;
    const QHash<QString, const Dataset *> &m_datasets;
    QDateTime m_moment;
    ErrorList *m_errors;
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
