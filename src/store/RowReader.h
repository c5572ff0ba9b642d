#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct Sql;

struct sqlite3;
struct sqlite3_stmt;

// A select read row by row through the SQLite C API under the Qt
// connection, without a QVariant per value: the record list and the CSV
// export read every row of the log this way. It is also the one place where
// a stored value becomes text, for the page, the grids, the CSV and the
// report alike: each value as SQLite itself writes it (integers in plain
// decimal, a REAL keeps its ".0", text as stored), NULL as empty text; no
// locale takes part.
class RowReader
{
public:
    // Prepares the statement; throws AppError with SQLite's text.
    RowReader(const QSqlDatabase &db, const QString &sql);
    // Prepares the statement and binds its values.
    RowReader(const QSqlDatabase &db, const Sql &sql);
    // The collation by which the table's column compares texts, "BINARY"
    // unless declared otherwise. Throws AppError.
    static QString collation(const QSqlDatabase &db, const QString &table, const QString &column);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Binds a text to the statement's parameter (1 for the first). Throws
    // AppError.
    void bindText(int parameter, const QString &text);
    // Binds a value as the store binds it: NULL, a whole number, a real
    // number or a text.
    void bind(int parameter, const QVariant &value);

    int columnCount() const;
    QString columnName(int column) const;

    // Steps to the next row; false after the last. Throws AppError.
    bool next();
    // Appends the column's value of the current row in UTF-8.
    void appendText(int column, QByteArray &out) const;

    // The column's value of the current row as stored, for comparing
    // values without making text of them: its storage class, then the
    // accessor of that class.
    enum class Stored { Null, Integer, Real, Text, Blob };
    Stored stored(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // A text's or BLOB's bytes; a text in the log's own encoding, unconverted.
    QByteArrayView bytes(int column) const;

private:
    void check(int result) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};
