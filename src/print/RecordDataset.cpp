#include "print/RecordDataset.h"

#include "store/RecordFields.h"
#include "store/RecordList.h"
#include "store/Store.h"

RecordDataset::RecordDataset(const RecordList &list)
    : m_list(list)
{
    const int date = m_list.fieldIndex(RecordFields::nth(RecordField::Kind::Date, 0).columnName());
    m_rows.reserve(m_list.count());
    for (int row = 0; row < m_list.count(); ++row) {
        if (Store::isDateText(m_list.text(row, date)))
            m_rows.append(row);
    }
}

int RecordDataset::rowCount() const
{
    return int(m_rows.size());
}

bool RecordDataset::hasField(const QString &field) const
{
    return m_list.fieldIndex(field) >= 0;
}

QString RecordDataset::value(int row, const QString &field) const
{
    return m_list.text(m_rows.value(row, -1), m_list.fieldIndex(field));
}
