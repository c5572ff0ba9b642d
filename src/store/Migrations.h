#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The log's schema version, kept in SQLite's user_version, and the steps
// that bring an older log up to it. Each step runs once, in one transaction
// together with the version it reaches, so a log is always wholly at one
// version. A log of a version above this program's is never changed.
namespace Migrations {

// The version this program writes: the number of steps.
int current();

// The log's version; throws AppError when it does not read.
int version(const QSqlDatabase &db);

// Why this program must not open a log of this version (one written by a
// newer program, or a version no program of ours writes), naming the file;
// nothing when it may.
std::optional<QString> refusal(const QString &fileName, int version);

// Runs every step above the log's version, in order. A step that fails is
// rolled back and throws AppError with the file's reason and what it did.
void run(const QSqlDatabase &db);

} // namespace Migrations
