/*
 * Begins a transaction on construction and rolls it back on destruction, so its lifetime bounds
 * the reads.
 */
#include "store/ReadTransaction.h"

#include "core/AppError.h"

#include <QSqlError>

ReadTransaction::ReadTransaction(const QSqlDatabase &db)
    : m_db(db)
{
    if (!m_db.transaction())
        throw AppError(QStringLiteral("記録ファイルを読めませんでした（%1）").arg(m_db.lastError().text()));
}

ReadTransaction::~ReadTransaction()
{
    m_db.rollback();
}
