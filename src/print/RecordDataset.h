#pragma once
#include "print/engine/Dataset.h"

#include <QList>
#include <memory>

class RecordList;
class RowStream;

// The record list as the report reads it: its dated rows in the date order,
// its fields by their column names. A list that has not listed the oldest
// days of a long log yet is read whole all the same: those days come first,
// read from the file as the report reaches them, without being listed. A
// record without a date (the sample record) is no day of the log and never
// enters the report's rows or figures, whatever the list holds. Reading
// never moves the current row.
class RecordDataset : public report::Dataset
{
public:
    // Throws AppError when the older days cannot be read.
    explicit RecordDataset(RecordList &list);
    ~RecordDataset() override;

    int rowCount() const override;
    bool hasField(const QString &field) const override;
    QString value(int row, const QString &field) const override;
    bool hasRow(int row) const override;
    QString error() const override { return m_error; }

private:
    // The older days read so far, and all of them after a failed read.
    int olderRead() const;

    const RecordList &m_list;
    QList<int> m_rows; // the list's rows that carry a date
    std::unique_ptr<RowStream> m_older; // none when the list holds every day
    mutable QString m_error;
};
