#pragma once
#include "store/DayRecord.h"
#include "store/LogFileName.h"
#include "store/Sql.h"
#include "store/Tdm.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

class Notifier;

// The working state that every database operation shares, and the
// operations on it: opening the file, the table check, the dictionary
// lookup, the statement builder and the executor. Statements are text,
// assembled from the dictionary and the record description; values enter
// them only as bound parameters (but for rangeClause's dates).
class Store
{
public:
    // The log, in the working directory.
    static constexpr QLatin1String LogFile = LogFileName;
    // The table of the daily records.
    static constexpr QLatin1String RecordTable{"IBPLG"};

    Store(Tdm &dm, Notifier *notifier);

    Tdm &dm() { return m_dm; }
    Notifier *notifier() const { return m_notifier; }

    // The record an insert or update writes. Building the statement cuts
    // its texts to their columns' lengths, so it then holds what is stored.
    DayRecord record;

    Sql sqw; // the statement last built
    Sql swh; // where/order clause appended to select, update and delete
    QString stnm; // current table name
    QString stid; // current table id, as text
    QString stdb; // the file while opening, then the connection kind

    // Opens the log and checks its dictionary and record table.
    void uqCdb();
    // Record table: 1 check (create, write the sample row), 2 run sqw,
    // 3 create when missing, 5 write the sample row.
    void uqCtbl(int id);
    // Runs sqw, its values bound, as one transaction. With expectedRows set, a statement that
    // changes another number of rows is rolled back and fails too (in a
    // batch it fails, and the batch's owner rolls back).
    bool uexSql(int expectedRows = -1);
    // Reads the dictionary rows of the table stnm (id 1).
    void uqTst(int id);
    // Builds sqw on stnm from the dictionary: 1 select, 2 insert and 3
    // update of record, 4 delete, 6 create; select, update and delete
    // append swh. An insert or update that cannot write a value of the
    // record leaves sqw empty and says why in rejection().
    void ucSql(int id);

    // The record number stored for the date text, the lowest when a day is
    // stored twice; empty when none is. Throws AppError when the read fails.
    QString recordNumberOf(const QString &date);
    // The where/order clause of the days from start to end, in date order:
    // an invalid start means from the first day, an invalid end up to the
    // last. Only records whose date is a date in the date text form are in
    // a range, so the sample record never is. The bounds are written into
    // the text from the dates (digits and slashes only), because the record
    // list's select takes a text.
    static QString rangeClause(const QDate &start, const QDate &end);
    // The clause of every record in record-number order.
    static QString numberOrder();
    // The clause of every record in date order, as the lists, the grids and
    // the export show the days: the sample record first.
    static QString dateOrder();
    // The dated records of the newest days before a date (of every day when
    // the date is empty), whole days, at least the given number of rows
    // where there are so many, in the date order. The date index finds them
    // without reading the older days.
    static Sql recentDays(const QString &before, int rows);
    // The dated records from a date (every day when empty) up to before
    // another (to the last day when empty), in the date order.
    static Sql daysBetween(const QString &from, const QString &before);
    // The records without a date in the date text form, in the date order:
    // those the date order lists before every day.
    static QString undatedRecords();
    // The clause of the record under a record number, bound as a text:
    // the page shows whatever the file holds, which the update's own check
    // then refuses.
    static Sql numberIs(const QString &number);
    // The date text form a range takes: yyyy/MM/dd in ASCII digits.
    static bool isDateText(QStringView text);
    // The clause that picks one row of a table by its rowid, whatever its
    // record number says.
    static Sql rowClause(qlonglong rowId);
    // The row of the current table (stnm) as the export writes its values,
    // one text per column of the dictionary rows last read (dm().qst);
    // empty when the row is not there. Leaves sqw and swh as they were.
    QStringList recordTexts(qlonglong rowId);
    // The rowid of the row the last insert on this connection made.
    qlonglong lastRowId();
    // Each stored date text with the rowid of its first record by number.
    QHash<QString, qlonglong> firstRowOfEachDay();

    // From beginBatch() to commitBatch() the executor runs each statement
    // without committing it, so the whole batch is one transaction;
    // rollbackBatch() undoes all of it. Both ends throw AppError.
    void beginBatch();
    void commitBatch();
    void rollbackBatch();

    // Why the last failed uexSql failed: the driver's text.
    const QString &lastError() const { return m_lastError; }
    // Why the last insert or update was given up (sqw then is empty),
    // naming the field as the page does.
    const QString &rejection() const { return m_rejection; }

private:
    void checkDictionary();
    bool tableExists();
    void checkRecordTable();
    void ensureRecordTable();
    void insertSampleRow();
    void resolveTableId();
    void openColumnRows();
    void provisionDictionary();

    bool changedAsExpected(int changed, int expectedRows);

    void buildSelect();
    void assembleSelect();
    void buildInsert();
    void buildUpdate();
    void buildCreate();
    QString columnList() const;
    bool boundValues(QVariantList &values);
    bool bindable(const DictColumn &column, QString &text, QVariant &value);
    bool pairsPlausible();

    Tdm &m_dm;
    // The table whose dictionary rows dm().qst holds, its id, and the
    // file's count of other connections' commits when they were read: while
    // that count stands, nothing but this connection wrote, and it writes
    // the dictionary only while the log is opened (uqCdb), which forgets
    // them.
    QString m_columnsTable;
    QString m_columnsTableId;
    qint64 m_columnsVersion = -1;
    Notifier *m_notifier;
    QString m_lastError;
    QString m_rejection;
    bool m_batch = false;
};
