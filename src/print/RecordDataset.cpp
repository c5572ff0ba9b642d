#include "print/RecordDataset.h"

#include "core/AppError.h"
#include "store/RecordFields.h"
#include "store/RecordList.h"
#include "store/RowStream.h"
#include "store/Store.h"

RecordDataset::RecordDataset(RecordList &list)
    : m_list(list),
      m_older(list.unlistedDays())
{
    const int date = m_list.fieldIndex(RecordFields::nth(RecordField::Kind::Date, 0).columnName());
    m_rows.reserve(m_list.count());
    for (int row = 0; row < m_list.count(); ++row) {
        if (Store::isDateText(m_list.text(row, date)))
            m_rows.append(row);
    }
}

RecordDataset::~RecordDataset() = default;

// A failed read of the older days ends them where it failed; the builder
// stops on the error, so no page shows them as the whole log.
bool RecordDataset::hasRow(int row) const
{
    if (row < 0)
        return false;
    if (m_older && m_error.isEmpty()) {
        try {
            if (m_older->has(row))
                return true;
        } catch (const AppError &e) {
            m_error = e.text();
        }
    }
    return row - olderRead() < m_rows.size();
}

int RecordDataset::rowCount() const
{
    if (m_older && m_error.isEmpty()) {
        try {
            m_older->count();
        } catch (const AppError &e) {
            m_error = e.text();
        }
    }
    return olderRead() + int(m_rows.size());
}

int RecordDataset::olderRead() const
{
    return m_older ? m_older->countRead() : 0;
}

bool RecordDataset::hasField(const QString &field) const
{
    return m_list.fieldIndex(field) >= 0;
}

// The older days have the list's columns.
QString RecordDataset::value(int row, const QString &field) const
{
    const int column = m_list.fieldIndex(field);
    const int older = olderRead();
    if (row < older)
        return m_older->text(row, column);
    return m_list.text(m_rows.value(row - older, -1), column);
}
