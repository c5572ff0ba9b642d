#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Days that share a record number cannot be told apart by it: a save or a
// delete by that number would change both, so both are refused. The repair
// gives every record after the first under a shared number (by rowid) a
// number of its own after the highest, all in one transaction.
namespace RecordNumberRepair {

// Renumbers the log at `logPath` when needed and returns the dates of the
// records that got a new number, in the order renumbered; empty when none
// did or when there is no log or record table yet. Throws AppError with the
// file's reason, the log then unchanged.
QStringList run(const QString &logPath);

// Whether two records of the log on `db` share a record number, as
// grouping the record table by it says: one walk of the numbers in order,
// each against the one before. A number column that compares texts by
// another collation than their bytes answers true, leaving it to the
// grouping. Throws AppError.
bool anyShared(const QSqlDatabase &db);

// What the person is told about the renumbered dates.
QString notice(const QStringList &dates);

} // namespace RecordNumberRepair
