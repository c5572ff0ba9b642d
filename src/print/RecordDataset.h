#pragma once
#include "print/engine/Dataset.h"

class RecordList;

// The record list as the report reads it: its rows in their loaded order,
// its fields by their column names. Reading never moves the current row.
class RecordDataset : public report::Dataset
{
public:
    explicit RecordDataset(const RecordList &list);

    int rowCount() const override;
    bool hasField(const QString &field) const override;
    QString value(int row, const QString &field) const override;

private:
    const RecordList &m_list;
};
