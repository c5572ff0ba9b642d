/*
 * Brings a log's schema up to date by running the steps that its version lacks. The Steps table
 * sets the numbering: its length is current(), and the step at index n leads to version n + 1. The
 * order of calls is version, then refusal with its result, then run only when refusal returns
 * nothing, because run indexes Steps from the version it reads and does not check the range
 * itself.
 */
#include "store/Migrations.h"

#include "core/AppError.h"
#include "store/LogSettings.h"
#include "store/RecordFields.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

struct Migration
{
    const char16_t *what; // what the step does, for its failure message
    QStringList (*statements)();
};

QStringList settingsTable()
{
    return {LogSettings::createStatement()};
}

// Finding a day and the next record number read these two columns.
QStringList numberAndDateIndexes()
{
    QStringList statements;
    // For the column CNT the index name is the table's name followed by _CNT, so the two indexes
    // get different names.
    for (const RecordField::Kind kind : {RecordField::Kind::RecordNumber, RecordField::Kind::Date}) {
        const QString column = RecordFields::nth(kind, 0).columnName();
        statements.append(QStringLiteral("create index %1_%2 on %1 (%2)").arg(Store::RecordTable, column));
    }
    return statements;
}

// In the order they were added; a step once released never changes, a
// change of the schema is a new step at the end.
constexpr Migration Steps[] = {
    {u"設定の表を作る", settingsTable},
    {u"記録番号と日付の索引を作る", numberAndDateIndexes},
};

} // namespace

namespace Migrations {

int current()
{
    return int(std::size(Steps));
}

int version(const QSqlDatabase &db)
{
    // SQLite gives 0 for a database whose user_version was never set, so run begins such a file at
    // the first step.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("pragma user_version")) || !query.next())
        throw AppError(Tdm::reason(query.lastError()));
    return query.value(0).toInt();
}

std::optional<QString> refusal(const QString &fileName, int fileVersion)
{
    // With two steps, versions 0 to 2 pass, 3 gets the newer-program message and -1 the other one.
    if (fileVersion >= 0 && fileVersion <= current())
        return std::nullopt;
    if (fileVersion < 0) {
        return QStringLiteral("%1 の版 %2 は、記録ファイルの版ではありません。\nファイルは変更していません。")
            .arg(fileName)
            .arg(fileVersion);
    }
    return QStringLiteral("%1 は、このプログラムより新しい版のプログラムが書いた記録ファイルです"
                          "(ファイルの版 %2、このプログラムが読める版は %3 まで)。\n"
                          "ファイルは変更していません。新しい版のプログラムで開いてください。")
        .arg(fileName)
        .arg(fileVersion)
        .arg(current());
}

void run(const QSqlDatabase &db)
{
    // transaction, commit and rollback are not const; the copy refers to the same connection.
    QSqlDatabase connection = db;
    for (int reached = version(db) + 1; reached <= current(); ++reached) {
        const Migration &step = Steps[reached - 1];
        QSqlQuery query(connection);
        // begun is false when the transaction itself did not start, since there is nothing to roll
        // back then.
        auto fail = [&](const QSqlError &error, bool begun) {
            const QString reason = Tdm::reason(error);
            query.finish();
            if (begun)
                connection.rollback();
            return AppError(QStringLiteral("版 %1 への更新(%2)ができませんでした: %3")
                                .arg(reached)
                                .arg(QString::fromUtf16(step.what), reason));
        };
        if (!connection.transaction())
            throw fail(connection.lastError(), false);
        QStringList statements = step.statements();
        // SQLite keeps user_version under the transaction, so a rollback takes the new number back
        // together with the tables.
        statements.append(QStringLiteral("pragma user_version = %1").arg(reached));
        for (const QString &sql : std::as_const(statements)) {
            if (!query.exec(sql))
                throw fail(query.lastError(), true);
        }
        query.finish();
        if (!connection.commit())
            throw fail(connection.lastError(), true);
    }
}

} // namespace Migrations
