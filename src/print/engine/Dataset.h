#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace report {

// The rows a report reads, as text; an empty text is no value.
class Dataset
{
public:
    virtual ~Dataset() = default;
    virtual int rowCount() const = 0;
    virtual bool hasField(const QString &field) const = 0;
    virtual QString value(int row, const QString &field) const = 0;
    // Whether the row is there. The builder asks this before each row, and
    // the row count only for a figure over every row, so a dataset that
    // reads its rows as they are asked for gives the first page from its
    // first rows.
    virtual bool hasRow(int row) const { return row >= 0 && row < rowCount(); }
    // Why rows could not be read; the build stops when it is not empty.
    virtual QString error() const { return {}; }
};

// Rows held in memory, for callers whose data is not already a dataset.
class TableDataset : public Dataset
{
public:
    TableDataset(const QStringList &fields, QList<QStringList> rows);

    int rowCount() const override { return int(m_rows.size()); }
    bool hasField(const QString &field) const override { return m_columns.contains(field); }
    QString value(int row, const QString &field) const override;

private:
    QHash<QString, int> m_columns;
    QList<QStringList> m_rows;
};

} // namespace report
