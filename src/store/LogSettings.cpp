/*
 * Loads and stores the name and the target as key and value rows of one table. Reading starts from
 * the defaults, replaces each value that passes its check and notes why a default remained.
 * Writing replaces both rows in one transaction, so a failure keeps the earlier pair; the table
 * must exist by then.
 */
#include "store/LogSettings.h"

#include "core/AppError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString NameKey = QStringLiteral("NAME");
const QString TargetKey = QStringLiteral("TARGET");

bool isOneLine(const QString &name)
{
    // The size counts UTF-16 units, so a character outside the basic plane uses two of them.
    if (name.size() > LogSettings::NameLength)
        return false;
    for (QChar c : name) {
        // As the page's edit boxes keep a text: the tab stays, no other
        // control character, no line break.
        if ((c != u'\t' && c.category() == QChar::Other_Control) || c == QChar(0x2028) || c == QChar(0x2029))
            return false;
    }
    return true;
}

} // namespace

LogSettings LogSettings::read(const QSqlDatabase &db)
{
    LogSettings settings;
    QSqlQuery query(db);
    // Asked first, so that a table not made yet counts as Missing and not as a failed select.
    if (!query.exec(
            QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = '%1'").arg(Table))
        || !query.next()) {
        settings.fallback = Fallback::Unreadable;
        return settings;
    }
    if (query.value(0).toInt() == 0) {
        settings.fallback = Fallback::Missing;
        return settings;
    }
    if (!query.exec(QStringLiteral("select KEY, VAL from %1").arg(Table))) {
        settings.fallback = Fallback::Unreadable;
        return settings;
    }
    bool any = false;
    // Stays true without a name row: once the table has rows, a missing name is accepted as empty,
    // but a missing target gives Unreadable.
    bool nameRead = true;
    std::optional<HomeTarget> target;
    while (query.next()) {
        any = true;
        const QString key = query.value(0).toString();
        const QString value = query.value(1).toString();
        if (key == NameKey) {
            nameRead = isOneLine(value);
            settings.name = nameRead ? value : QString();
        } else if (key == TargetKey) {
            target = HomeTarget::read(value);
        }
    }
    // One bad value does not discard the other: a readable name beside a bad target is kept, with
    // the default 125/75 and Unreadable.
    if (target)
        settings.target = *target;
    if (!any)
        settings.fallback = Fallback::Missing;
    else if (!target || !nameRead)
        settings.fallback = Fallback::Unreadable;
    return settings;
}

QString LogSettings::createStatement()
{
    return QStringLiteral("create table if not exists %1 (KEY text primary key, VAL text)").arg(Table);
}

void LogSettings::write(const QSqlDatabase &db) const
{
    QSqlDatabase connection = db;
    auto fail = [&connection](const QSqlQuery &query, bool begun) {
        // Taken before the rollback, which could replace the connection's last error.
        const QString reason =
            query.lastError().text().isEmpty() ? connection.lastError().text() : query.lastError().text();
        if (begun)
            connection.rollback();
        return AppError(QStringLiteral("氏名と目標を記録ファイルに書けませんでした（%1）").arg(reason));
    };
    QSqlQuery query(connection);
    if (!connection.transaction())
        throw fail(query, false);
    const std::pair<QString, QString> values[] = {{NameKey, name}, {TargetKey, target.text()}};
    // KEY is the primary key, so a second write replaces each row and never adds a duplicate.
    for (const auto &[key, value] : values) {
        // The values are parameters: a name is only ever stored as text.
        if (!query.prepare(QStringLiteral("insert or replace into %1 (KEY, VAL) values (?, ?)").arg(Table)))
            throw fail(query, true);
        query.addBindValue(key);
        query.addBindValue(value);
        if (!query.exec())
            throw fail(query, true);
    }
    query.finish();
    if (!connection.commit())
        throw fail(query, true);
}
