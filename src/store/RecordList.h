#pragma once
#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The record list: the rows of the last select, all in memory as text, with
// one current row that both grids and the entry page follow. The rows are
// kept as UTF-8 in one buffer with offsets, so a long log stays small, and
// they are read straight from SQLite, because every save reloads them.
class RecordList : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordList(QObject *parent = nullptr);

    // Runs the select and fetches every row; the last row becomes current.
    // A failure throws AppError and leaves the list empty.
    void reload(const QSqlDatabase &db, const QString &sql);

    int count() const { return m_rowCount; }
    int fieldCount() const { return int(m_fields.size()); }
    const QStringList &fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const;

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // The first row whose field equals the value exactly becomes current.
    bool locate(const QString &field, const QString &value);
    // One row back; false, and nothing moves, at the first row.
    bool prior();
    bool next();

    QString text(int row, int column) const;
    QString text(int row, const QString &field) const; // throws for an unknown field
    QString text(const QString &field) const; // of the current row

    // Column widths in characters, in field order.
    void setDisplayWidths(const QList<int> &characters);
    int displayWidth(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Field names across; down, the marker of the current row.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);
    void displayWidthsChanged();

private:
    void fetch(const QSqlDatabase &db, const QString &sql);
    QByteArrayView cell(int row, int column) const;

    QStringList m_fields;
    QList<int> m_widths;
    QByteArray m_text; // every value as RowReader writes it, in UTF-8
    QList<quint32> m_offsets; // rows * (fields + 1) boundaries into m_text
    int m_rowCount = 0;
    int m_current = -1;
};
