#include "store/Tdm.h"

#include "core/AppError.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {
QString nextConnectionName()
{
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
    disconnect();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Tdm::connect(const QString &fileName)
{
    QSqlDatabase db = csq();
    if (!db.isValid())
        throw AppError(QStringLiteral("QSQLITE driver not loaded"));
    db.setDatabaseName(fileName);
    if (!db.open())
        throw AppError(db.lastError().text());
    qq = QSqlQuery(db);
    qw = QSqlQuery(db);
}

void Tdm::disconnect()
{
    qq = QSqlQuery();
    qw = QSqlQuery();
    qst.clear();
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
        throw AppError(query.lastError().text());
}
