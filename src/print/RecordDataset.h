#pragma once
#include "print/engine/Dataset.h"

#include <QList>

class RecordList;

// The record list as the report reads it: its dated rows in their loaded
// order, its fields by their column names. A record without a date (the
// sample record) is no day of the log and never enters the report's rows or
// figures, whatever the list holds. Reading never moves the current row.
class RecordDataset : public report::Dataset
{
public:
    explicit RecordDataset(const RecordList &list);

    int rowCount() const override;
    bool hasField(const QString &field) const override;
    QString value(int row, const QString &field) const override;

private:
    const RecordList &m_list;
    QList<int> m_rows; // the list's rows that carry a date
};
