#pragma once
#include "store/Sql.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

class RowReader;

// The rows of a select as text, read from SQLite only as far as they are
// asked for, and kept: the report of a long log shows its first page before
// its last row is read. Until the last row is read the statement holds the
// file's read snapshot, so every row comes from one state of the file.
class RowStream
{
public:
    // Prepares the select; throws AppError.
    RowStream(const QSqlDatabase &db, const Sql &sql);
    ~RowStream();
    RowStream(const RowStream &) = delete;
    RowStream &operator=(const RowStream &) = delete;

    const QStringList &fieldNames() const { return m_fields; }
    // Whether the row is there, reading the rows up to it. A failed read
    // throws AppError and ends the rows at those read before it.
    bool has(int row);
    // Every row, read to the end. Throws as has().
    int count();
    // The rows read so far.
    int countRead() const { return int(m_offsets.size() / (m_fields.size() + 1)); }
    // A value of a row already read, as RowReader writes it.
    QString text(int row, int column) const;

private:
    bool readOne();

    std::unique_ptr<RowReader> m_reader; // none once every row is read
    QStringList m_fields;
    QByteArray m_text;
    QList<quint32> m_offsets; // (fields + 1) boundaries into m_text a row
};
