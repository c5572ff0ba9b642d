/*
 * Keeps one named SQLite connection for the life of the object and runs statements on it through
 * QSqlQuery objects. connect() opens the file, notes whether it can be written and ties qq and qw
 * to the connection, so it has to come before they are used; disconnect() lets go of the queries
 * first and the file last. A failed open or statement leaves as an AppError whose text reason()
 * makes from the driver's error.
 */
#include "store/Tdm.h"

#include "store/RowReader.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/PrivateFiles.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace {
QString nextConnectionName()
{
    // Qt replaces a connection when its name is added again, so each object takes a name of its
    // own: csq0, then csq1.
    static QAtomicInt counter;
    return QStringLiteral("csq%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

Tdm::Tdm()
    : m_connectionName(nextConnectionName())
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
}

Tdm::~Tdm()
{
    // removeDatabase() wants no query or handle still using the connection, so disconnect() drops
    // them first.
    disconnect();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Tdm::connect(const QString &fileName)
{
    QSqlDatabase db = csq();
    if (!db.isValid())
        throw AppError(QStringLiteral("SQLite のドライバを読み込めません（QSQLITE driver not loaded）"));
    db.setDatabaseName(fileName);
    // SQLite makes a new log here, and its journal later with the log's mode.
    const PrivateFiles privateFiles;
    if (!db.open())
        throw AppError(reason(db.lastError()));
    m_readOnly = readOnlyReason(fileName);
    // A default-made QSqlQuery does not belong to this named connection, so both are made anew on
    // it.
    qq = QSqlQuery(db);
    qw = QSqlQuery(db);
}

QString Tdm::readOnlyReason(const QString &fileName)
{
    const QFileInfo log(fileName);
    if (!log.exists())
        return {};
    // The file is tried first, then its folder: a writable log in a folder closed to writing still
    // gives a reason, and the message names the log in both cases.
    for (const QString &path : {log.absoluteFilePath(), log.absolutePath()}) {
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
            return QStringLiteral("記録ファイル %1 は読み取り専用のため、保存できません（%2）")
                .arg(QDir::toNativeSeparators(log.absoluteFilePath()), ErrorText::ofErrno(errno));
    }
    return {};
}

void Tdm::disconnect()
{
    qq = QSqlQuery();
    qw = QSqlQuery();
    qst.clear();
    // The false keeps Qt from opening the connection just to look it up, so without an earlier
    // connect() nothing is opened or closed here.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
}

QSqlDatabase Tdm::csq() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Tdm::open(QSqlQuery &query, const QString &sql)
{
    query.finish();
    if (!query.exec(sql))
        throw AppError(reason(query.lastError()));
}

void Tdm::open(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    query.finish();
    if (!query.prepare(sql))
        throw AppError(reason(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw AppError(reason(query.lastError()));
}

QString Tdm::reason(const QSqlError &error)
{
    // An error without a numeric code fails toInt() and is described by its text alone.
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    return known ? ErrorText::ofSqlite(code, error.text()) : ErrorText::ofText(error.text());
}

qint64 Tdm::dataVersion(const QSqlDatabase &db)
{
    // Only two values read on the same connection can be compared. Without a row the text stays
    // empty and the result is 0.
    RowReader version(db, QStringLiteral("pragma data_version"));
    QByteArray text;
    if (version.next())
        version.appendText(0, text);
    return text.toLongLong();
}
