#pragma once
#include "store/Sql.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class RowStream;

// The record list: the rows of the last select, all in memory as text, with
// one current row that both grids and the entry page follow. The rows are
// kept as UTF-8 in one buffer with offsets, so a long log stays small, and
// they are read straight from SQLite. A save changes one record: its rows
// are read again alone and put in place, so the cost of a save does not
// grow with the log.
class RecordList : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordList(QObject *parent = nullptr);

    // Runs the select and fetches every row; the last row becomes current.
    // A failure throws AppError and leaves the list empty.
    void reload(const QSqlDatabase &db, const QString &sql);
    // Lists the record table in the date order as far as it is looked at:
    // the newest days, whole, at least blockRows() rows of them, and older
    // days when they are asked for (fetchOlder), when a day before them is
    // looked for (locate) or when the cursor moves up past the first listed
    // row (prior). So a long log starts as fast as a short one. select is
    // the select of the table's columns without a clause. The last row
    // becomes current. A failure throws AppError and leaves the list empty.
    void reloadRecent(const QSqlDatabase &db, const QString &select);
    // Lists the block of days before the first listed one, and after the
    // first day the records without a date, above the listed rows. False
    // when every row is listed. When another connection wrote to the file
    // since the list was read, the listed days are read again first, the
    // current row staying on its record. A failed read throws AppError; the
    // list is as it was, or empty when the listed days were being read
    // again.
    bool fetchOlder();
    // Lists every row not listed yet, as a whole read lists them; false when
    // every row was listed. Failures as fetchOlder's.
    bool fetchAll();
    // The dated rows before the listed ones, in the date order, to be read
    // as far as they are needed, without listing them; none when every row
    // is listed. When another connection wrote to the file since the list
    // was read, the listed days are read again first, as for fetchOlder.
    // Throws AppError.
    std::unique_ptr<RowStream> unlistedDays();
    // Whether rows of the file may be unlisted yet: until a read finds no
    // older day, it cannot tell.
    bool hasOlder() const { return !m_complete; }
    int blockRows() const { return m_blockRows; }
    void setBlockRows(int rows) { m_blockRows = qMax(1, rows); }

    // Brings the rows of one record number in line with the file without
    // reading the others again, on a list read in the date order (the
    // order of Store::dateOrder): the rows listed under the number leave
    // it, and those the select reads (the same columns, the number's rows
    // in the date order) take the places a re-read would give them. The
    // current row stays on its record, or is none when that record left.
    // False, with nothing changed, where only a reload can show the file:
    // another connection wrote to it since the list was read, a number that
    // is not a plain integer, other columns, a new row without a date or
    // one whose date and number another row shares.
    // A failed read throws AppError and changes nothing.
    bool refresh(const QSqlDatabase &db, const Sql &sql, const QString &number);

    int count() const { return int(m_rows.size()); }
    int fieldCount() const { return int(m_fields.size()); }
    const QStringList &fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const;

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // The first row whose field equals the value exactly becomes current;
    // the older days are listed as far as needed to find it.
    bool locate(const QString &field, const QString &value);
    // One row back, listing the older days at the first listed row; false,
    // and nothing moves, at the first row of the file.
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
    void resetWith(const std::function<void()> &read);
    // Reads a select's rows to the end of the buffers and returns their
    // stored rows; the fields are those of the first read.
    QList<quint32> readRows(const QSqlDatabase &db, const Sql &sql);
    Sql selectOf(const Sql &clause) const { return Sql(m_select + clause.text, clause.values); }
    // Lists the dated rows the clause gives for the first listed date
    // (empty for none) above the listed rows; when fewer than fewest came,
    // the records without a date too, and then every row is listed.
    bool readOlder(const std::function<Sql(const QString &before)> &dated, qsizetype fewest);
    void rereadListedDays();
    QSqlDatabase connection() const { return QSqlDatabase::database(m_connection, false); }
    QString firstListedDate() const;
    int rowOfRecord(QByteArrayView date, QByteArrayView number) const;
    QByteArrayView cell(int row, int column) const;
    QByteArrayView storedCell(quint32 stored, int column) const;
    // Where the date order puts a stored row among the listed ones; -1
    // where it cannot tell (no date, or another row with its date and
    // number).
    int placeOf(quint32 stored) const;
    // The listed rows of a record number, in order.
    QList<int> rowsOf(const QByteArray &number);
    int rowOf(quint32 stored) const;
    int firstRowOfDate(QByteArrayView date) const;

    QStringList m_fields;
    QList<int> m_widths;
    QByteArray m_text; // every value as RowReader writes it, in UTF-8
    // (fields + 1) boundaries into m_text for each row read; a refreshed
    // row is added at the end, the one it replaces stays unused until the
    // next reload.
    QList<quint32> m_offsets;
    QList<quint32> m_rows; // the stored row shown at each place
    // SQLite's count of other connections' commits when the list was read.
    qint64 m_dataVersion = -1;
    int m_current = -1;
    // Read by reloadRecent, in the date order: where the older rows come
    // from (the connection by name, since a handle kept here would keep it
    // open after the log's own close), and whether every row is listed.
    QString m_connection;
    QString m_select; // empty for a list of another select
    bool dateOrdered() const { return !m_select.isEmpty(); }
    bool m_complete = true;
    int m_blockRows = 500;
    // The stored rows of each record number, made at the first refresh
    // after a reload and kept in step with each refresh after it.
    QHash<QByteArray, QList<quint32>> m_byNumber;
    bool m_byNumberMade = false;
};
