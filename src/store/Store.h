#pragma once
#include "store/Tdm.h"

#include <QString>
#include <QStringList>
#include <array>

class Notifier;

// The working state that every database operation shares, and the
// operations on it: opening the file, the table check, the dictionary
// lookup, the statement builder and the executor. Statements are text,
// assembled from the dictionary; values enter them as literals only.
class Store
{
public:
    static constexpr int SlotCount = 60;
    static constexpr int FirstValueSlot = 11; // slot 10 + n holds column n
    // The log, in the working directory.
    static constexpr QLatin1String LogFile{"SQDB.DB"};

    Store(Tdm &dm, Notifier *notifier);

    Tdm &dm() { return m_dm; }
    Notifier *notifier() const { return m_notifier; }

    // Record value buffer, slots 1 to 60; any other index throws AppError.
    QString &sa(int index);

    QString sqw; // the statement last built
    QString swh; // where/order clause appended to select and update
    QString stnm; // current table name
    QString stid; // current table id, as text
    QString stdb; // the file while opening, then the connection kind

    void uqCdb();
    void uqCtbl(int id);
    // Runs sqw as one transaction. With expectedRows set, a statement that
    // changes another number of rows is rolled back and fails too (in a
    // batch it fails, and the batch's owner rolls back).
    bool uexSql(int expectedRows = -1);
    void uqTst(int id);
    void ucSql(int id);
    static bool ucNul(QString &st, int id, int il);

    // The clause that picks one row of a table by its rowid, whatever its
    // record number says.
    static QString rowClause(qlonglong rowId);
    // The row of the current table (stnm) as the export writes its values,
    // one text per column of the dictionary rows last read (dm().qst);
    // empty when the row is not there. Leaves sqw and swh as they were.
    QStringList recordTexts(qlonglong rowId);

    // From beginBatch() to commitBatch() the executor runs each statement
    // without committing it, so the whole batch is one transaction;
    // rollbackBatch() undoes all of it. Both ends throw AppError.
    void beginBatch();
    void commitBatch();
    void rollbackBatch();

    // Why the last failed uexSql failed: the driver's text.
    const QString &lastError() const { return m_lastError; }
    // Why the last insert or update was given up (sqw then is empty).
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
    bool convertSlot9(const DictColumn &column);
    bool convertValueSlots();

    Tdm &m_dm;
    Notifier *m_notifier;
    std::array<QString, SlotCount> m_sa;
    int m_qstRow = 0; // the dictionary row that ucSql(7) converts with
    QString m_lastError;
    QString m_rejection;
    bool m_batch = false;
};
