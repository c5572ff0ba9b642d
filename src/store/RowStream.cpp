/*
 * Appends each row as UTF-8 to one buffer and keeps offsets into it, from which text() cuts
 * values; has() or count() must have read the row first.
 */
#include "store/RowStream.h"

#include "core/AppError.h"
#include "store/RowReader.h"

RowStream::RowStream(const QSqlDatabase &db, const Sql &sql)
    : m_reader(std::make_unique<RowReader>(db, sql))
{
    for (int i = 0; i < m_reader->columnCount(); ++i)
        m_fields.append(m_reader->columnName(i));
}

// Defaulted here, where RowReader is complete, as the unique_ptr needs to delete it.
RowStream::~RowStream() = default;

bool RowStream::has(int row)
{
    while (row >= countRead()) {
        if (!readOne())
            return false;
    }
    // A negative row skips the loop, so nothing is read for it.
    return row >= 0;
}

int RowStream::count()
{
    while (readOne()) {
    }
    return countRead();
}

// The statement goes at the last row or a failure, which ends the file's
// read snapshot there.
bool RowStream::readOne()
{
    if (!m_reader)
        return false;
    bool read = false;
    try {
        read = m_reader->next();
    } catch (const AppError &) {
        m_reader.reset();
        throw;
    }
    if (!read) {
        m_reader.reset();
        return false;
    }
    // Two fields "ab" and "" starting at 10 give 10, 12, 12.
    m_offsets.append(quint32(m_text.size()));
    for (int i = 0; i < m_fields.size(); ++i) {
        m_reader->appendText(i, m_text);
        m_offsets.append(quint32(m_text.size()));
    }
    return true;
}

QString RowStream::text(int row, int column) const
{
    // With three fields, row 2 column 1 starts at entry 2 * 4 + 1 = 9.
    const qsizetype at = qsizetype(row) * (m_fields.size() + 1) + column;
    if (row < 0 || row >= countRead() || column < 0 || column >= m_fields.size())
        return {};
    return QString::fromUtf8(m_text.constData() + m_offsets.at(at), m_offsets.at(at + 1) - m_offsets.at(at));
}
