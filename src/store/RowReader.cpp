/*
 * Runs one SQLite statement through the C API on the connection a QSqlDatabase already holds open,
 * without going through QSqlQuery. The constructors compile the text and bind the values, next()
 * steps to a row, and the column readers then look at that row in place, so they need a next()
 * that returned true. The statement belongs to the object and is finalized with it, while the
 * connection stays Qt's. Failures become AppError, worded from the connection's last error, which
 * is why it is read right after the failing call.
 */
#include "store/RowReader.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "store/Sql.h"

#include <QSqlDriver>
#include <QVariant>
#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands its handle over as a QVariant holding a sqlite3 pointer. The cast is only
    // valid for that exact type, so a closed database or another driver ends in the exception
    // below.
    sqlite3 *connection = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3 *const *>(handle.constData())
        : nullptr;
    if (!connection)
        throw AppError(QStringLiteral("データベースが開かれていません"));
    return connection;
}

} // namespace

RowReader::RowReader(const QSqlDatabase &db, const QString &sql)
    : m_db(sqliteHandle(db))
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
        // The message is copied first because SQLite may overwrite it in a later call. The
        // destructor does not run when this constructor throws, hence the finalize here.
        const QString error =
            ErrorText::ofSqlite(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_finalize(m_statement);
        throw AppError(error);
    }
    // Empty text or a lone comment compiles without error but yields no statement.
    if (!m_statement)
        throw AppError(QStringLiteral("SQL 文がありません"));
}

RowReader::RowReader(const QSqlDatabase &db, const Sql &sql)
    : RowReader(db, sql.text)
{
    // SQLite numbers parameters from 1, so values.at(0) goes to parameter 1. A value too many
    // fails the bind and throws; the destructor then frees the statement, as the delegated
    // constructor has already finished.
    for (int k = 0; k < int(sql.values.size()); ++k)
        bind(k + 1, sql.values.at(k));
}

QString RowReader::collation(const QSqlDatabase &db, const QString &table, const QString &column)
{
    sqlite3 *connection = sqliteHandle(db);
    const char *sequence = nullptr;
    if (sqlite3_table_column_metadata(connection, nullptr, table.toUtf8().constData(), column.toUtf8().constData(),
                                      nullptr, &sequence, nullptr, nullptr, nullptr)
        != SQLITE_OK) {
        throw AppError(
            ErrorText::ofSqlite(sqlite3_extended_errcode(connection), QString::fromUtf8(sqlite3_errmsg(connection))));
    }
    return QString::fromUtf8(sequence);
}

RowReader::~RowReader()
{
    sqlite3_finalize(m_statement);
}

void RowReader::bindText(int parameter, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when this returns.
    check(sqlite3_bind_text(m_statement, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

// Only qint64 and double keep their number type; any other value, a plain int included, is bound
// as text. SQLite refuses a bind once stepping has begun.
void RowReader::bind(int parameter, const QVariant &value)
{
    if (value.isNull())
        check(sqlite3_bind_null(m_statement, parameter));
    else if (value.typeId() == QMetaType::LongLong)
        check(sqlite3_bind_int64(m_statement, parameter, value.toLongLong()));
    else if (value.typeId() == QMetaType::Double)
        check(sqlite3_bind_double(m_statement, parameter, value.toDouble()));
    else
        bindText(parameter, value.toString());
}

void RowReader::check(int result) const
{
    if (result != SQLITE_OK)
        throw AppError(ErrorText::ofSqlite(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

int RowReader::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString RowReader::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

// Stop at false: another call would start the statement over from its first row.
bool RowReader::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throw AppError(ErrorText::ofSqlite(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db))));
    return false;
}

// Integers are formatted here, which spares SQLite a conversion buffer for
// each of them; everything else is SQLite's own text.
void RowReader::appendText(int column, QByteArray &out) const
{
    char digits[24];
    const char *data = nullptr;
    qsizetype size = 0;
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        data = digits;
        // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no
        // terminator, so the size comes from the end pointer.
        size = std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(m_statement, column)).ptr - digits;
        break;
    case SQLITE_BLOB:
        data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        size = sqlite3_column_bytes(m_statement, column);
        break;
    default:
        // The text is asked for before its size, because a real is converted by this call: 2.5
        // becomes "2.5", then 3 bytes.
        data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        size = sqlite3_column_bytes(m_statement, column);
        break;
    }
    // Grown in place: a whole log is millions of small values, and append()
    // goes the general way of insert() for each. An empty BLOB has no data.
    if (size == 0)
        return;
    const qsizetype at = out.size();
    // Resizing may move the buffer, so the place is kept as an offset: 42 added to 10 bytes lands
    // at offset 10 of 12.
    out.resize(at + size);
    std::memcpy(out.data() + at, data, size_t(size));
}

RowReader::Stored RowReader::stored(int column) const
{
    // Ask for the type before reading the value, as a conversion leaves SQLite's answer undefined.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Stored::Integer;
    case SQLITE_FLOAT:
        return Stored::Real;
    case SQLITE_TEXT:
        return Stored::Text;
    case SQLITE_BLOB:
        return Stored::Blob;
    default:
        return Stored::Null;
    }
}

qint64 RowReader::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double RowReader::real(int column) const
{
    // An integer read this way is rounded beyond 2^53, so callers choose by stored() first.
    return sqlite3_column_double(m_statement, column);
}

// Asked for a BLOB, SQLite hands a text over as it holds it; the size is
// asked after, so that it is the size of those bytes.
QByteArrayView RowReader::bytes(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    // The view points into SQLite's memory and ends with the next step, so anyShared copies the
    // bytes it compares later.
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
}
