#include "print/RecordDataset.h"

#include "store/RecordList.h"

RecordDataset::RecordDataset(const RecordList &list)
    : m_list(list)
{
}

int RecordDataset::rowCount() const
{
    return m_list.count();
}

bool RecordDataset::hasField(const QString &field) const
{
    return m_list.fieldIndex(field) >= 0;
}

QString RecordDataset::value(int row, const QString &field) const
{
    return m_list.text(row, m_list.fieldIndex(field));
}
