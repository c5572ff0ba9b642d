#pragma once
#include <QSqlDatabase>

// Several selects read as one state of the file: a transaction from the
// first read to the end of the scope, which writes nothing and so is rolled
// back at its end.
class ReadTransaction
{
public:
    // Throws AppError when the transaction cannot begin.
    explicit ReadTransaction(const QSqlDatabase &db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    QSqlDatabase m_db;
};
