/*
 * Looks cells up by field name through a column index filled once in the constructor.
 */
#include "print/engine/Dataset.h"

namespace report {

TableDataset::TableDataset(const QStringList &fields, QList<QStringList> rows)
    : m_rows(std::move(rows))
{
    for (int i = 0; i < fields.size(); ++i)
        m_columns.insert(fields.at(i), i);
}

QString TableDataset::value(int row, const QString &field) const
{
    const int column = m_columns.value(field, -1);
    const QStringList &cells = m_rows.at(row);
    // A row may be shorter than the field list; its missing cells read as empty.
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

} // namespace report
