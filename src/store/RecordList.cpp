/*
 * Keeps the records as a table model over one growing UTF-8 buffer. m_text holds the cells end to
 * end, m_offsets says where each begins, and m_rows lists the stored rows in display order, so a
 * row is inserted, replaced or moved by changing a number, not text. A load goes through resetWith
 * and readRows; readOlder later puts earlier days in front, and refresh swaps in the rows of one
 * record number. The data version noted at a load decides whether the list still matches the file:
 * when it differs, readOlder and unlistedDays reread the listed days first, while refresh returns
 * false.
 */
#include "store/RecordList.h"

#include "core/AppError.h"
#include "store/RecordFields.h"
#include "store/RowReader.h"
#include "store/RowStream.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Store::isDateText on the stored bytes: the glob of the date order.
bool isDateBytes(QByteArrayView text)
{
    // Only the form is tested, so 2024/99/99 passes. The fixed width with slashes at 4 and 7 is
    // what lets dates be ordered by comparing their bytes.
    if (text.size() != 10)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 4 || i == 7 ? c != '/' : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

// A record number as SQLite orders it against the integer wanted: NULL
// first, then the numbers by value, then any text.
int compareNumber(QByteArrayView listed, qint64 wanted)
{
    // NULL is stored as an empty cell.
    if (listed.isEmpty())
        return -1;
    const char *begin = listed.data();
    const char *end = begin + listed.size();
    qint64 whole = 0;
    // The whole cell must be used up: 12.5 stops at the point and goes on to the real number
    // below, where it comes after 12.
    if (const auto [at, ec] = std::from_chars(begin, end, whole); ec == std::errc() && at == end)
        return whole < wanted ? -1 : whole > wanted ? 1 : 0;
    double real = 0;
    // from_chars would also read words such as inf and nan as numbers; the test of the first
    // character leaves those to be ordered as text.
    const bool numeric = (*begin == '-' || *begin == '.' || (*begin >= '0' && *begin <= '9'));
    if (const auto [at, ec] = std::from_chars(begin, end, real); numeric && ec == std::errc() && at == end)
        return real < double(wanted) ? -1 : real > double(wanted) ? 1 : 0;
    return 1;
}

// These are built at program start from a constexpr table, so they do not depend on the order in
// which source files are initialised.
const QString NumberField = RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName();
const QString DateField = RecordFields::nth(RecordField::Kind::Date, 0).columnName();
const QString ColumnsChanged = QStringLiteral("記録の表の列が読み込んだ時と変わっています。");

} // namespace

RecordList::RecordList(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// Runs a load between the model's reset signals. An AppError from read is held back until the
// reset has ended and the list is empty, so the views are never left inside an unfinished reset;
// only then is it thrown on to the caller.
void RecordList::resetWith(const std::function<void()> &read)
{
    beginResetModel();
    // m_fields is left alone here: reload and reloadRecent clear it in their own read, while
    // rereadListedDays keeps it so that readRows can notice changed columns.
    m_byNumber.clear();
    m_byNumberMade = false;
    m_text.clear();
    m_offsets.clear();
    m_rows.clear();
    m_current = -1;
    m_dataVersion = -1;
    QString error;
    try {
        read();
    } catch (const AppError &e) {
        error = e.text();
        m_fields.clear();
        m_widths.clear();
        m_text.clear();
        m_offsets.clear();
        m_rows.clear();
        m_current = -1;
        // Marks the emptied list as having nothing older, so fetchOlder, fetchAll and unlistedDays
        // return at once until the next load.
        m_complete = true;
    }
    m_text.squeeze();
    m_offsets.squeeze();
    m_rows.squeeze();
    endResetModel();
    // Sent after the reset, when listeners can read the new rows, and also after a failed load,
    // then with -1.
    emit currentRowChanged(m_current);
    if (!error.isEmpty())
        throw AppError(error);
}

void RecordList::reload(const QSqlDatabase &db, const QString &sql)
{
    resetWith([&] {
        m_complete = true;
        m_select.clear();
        m_fields.clear();
        // Read before the rows: a commit in between makes the next refresh
        // a reload, never a list that misses it.
        m_dataVersion = Tdm::dataVersion(db);
        m_rows = readRows(db, Sql(sql));
        // The last row becomes current; an empty list gives -1.
        m_current = count() - 1;
    });
}

void RecordList::reloadRecent(const QSqlDatabase &db, const QString &select)
{
    resetWith([&] {
        m_connection = db.connectionName();
        m_select = select;
        m_complete = false;
        m_fields.clear();
        m_dataVersion = Tdm::dataVersion(db);
        m_rows = readRows(db, selectOf(Store::recentDays(QString(), m_blockRows)));
        // Fewer rows than a block means that no older dated rows are left. The undated ones then
        // go in front: they are stored after the dated rows but listed before them, as m_rows
        // alone decides the order.
        if (m_rows.size() < m_blockRows) {
            m_rows = readRows(db, selectOf(Store::undatedRecords())) + m_rows;
            m_complete = true;
        }
        m_current = count() - 1;
    });
}

// Appends the result to the buffers and returns the numbers of the new stored rows; the caller
// decides where they are listed. A failure part way leaves the appended part behind, which
// readOlder cuts off and resetWith clears.
QList<quint32> RecordList::readRows(const QSqlDatabase &db, const Sql &sql)
{
    RowReader rows(db, sql);
    const int fields = rows.columnCount();
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names.append(rows.columnName(i));
    // The first read after a load cleared the fields sets the columns. Later reads must bring the
    // same ones, because storedCell finds every row by one common field count.
    if (m_fields.isEmpty()) {
        m_fields = names;
        m_widths = QList<int>(fields, 0);
    } else if (names != m_fields) {
        throw AppError(ColumnsChanged);
    }
    QList<quint32> stored;
    // Each stored row takes one offset more than it has fields: with 22 fields, 46 offsets mean
    // two stored rows, and the next is number 2.
    quint32 next = quint32(m_offsets.size() / (fields + 1));
    while (rows.next()) {
        // The start of the first cell; after it each cell adds only its end, which is also the
        // start of the next.
        m_offsets.append(quint32(m_text.size()));
        for (int i = 0; i < fields; ++i) {
            rows.appendText(i, m_text);
            m_offsets.append(quint32(m_text.size()));
        }
        stored.append(next++);
    }
    return stored;
}

bool RecordList::fetchOlder()
{
    return readOlder([this](const QString &before) { return Store::recentDays(before, m_blockRows); }, m_blockRows);
}

bool RecordList::fetchAll()
{
    // No result reaches this limit, so readOlder takes the read as the last one and adds the
    // undated rows too.
    return readOlder([](const QString &before) { return Store::daysBetween(QString(), before); },
                     std::numeric_limits<qsizetype>::max());
}

// Streams the days before the listed ones without adding them to the list; null when there is
// nothing left to list.
std::unique_ptr<RowStream> RecordList::unlistedDays()
{
    if (m_complete)
        return nullptr;
    // Brings the list to the file's present state first, so that the stream joins on to the days
    // as they now are.
    if (Tdm::dataVersion(connection()) != m_dataVersion)
        rereadListedDays();
    auto days = std::make_unique<RowStream>(connection(), selectOf(Store::daysBetween(QString(), firstListedDate())));
    if (days->fieldNames() != m_fields)
        throw AppError(ColumnsChanged);
    return days;
}

// Reads rows older than the first listed date and puts them on top. Fewer rows than fewest means
// the oldest day was reached, so the undated rows are read as well and the list is complete.
// Returns whether rows were added.
bool RecordList::readOlder(const std::function<Sql(const QString &before)> &dated, qsizetype fewest)
{
    if (m_complete)
        return false;
    if (Tdm::dataVersion(connection()) != m_dataVersion)
        rereadListedDays();
    // Measured after the possible reread, which replaces both buffers; earlier sizes would cut at
    // the wrong place.
    const qsizetype textSize = m_text.size();
    const qsizetype offsetsSize = m_offsets.size();
    QList<quint32> older;
    bool every = false;
    try {
        older = readRows(connection(), selectOf(dated(firstListedDate())));
        every = older.size() < fewest;
        if (every)
            older = readRows(connection(), selectOf(Store::undatedRecords())) + older;
    } catch (const AppError &) {
        // m_rows has not been touched yet, so shortening the two buffers restores the list, even
        // when the dated rows were read and the undated ones failed.
        m_text.truncate(textSize);
        m_offsets.resize(offsetsSize);
        throw;
    }
    // Set before the empty case returns, so that a list with nothing older does not ask the file
    // again.
    m_complete = every;
    if (older.isEmpty())
        return false;
    beginInsertRows(QModelIndex(), 0, int(older.size()) - 1);
    m_rows = older + m_rows;
    // The same record stays current under a new row number: with 50 rows added on top, row 9
    // becomes 59. No currentRowChanged is sent for this.
    if (m_current >= 0)
        m_current += int(older.size());
    // The index holds stored numbers, not row numbers, so the entries already there stay right
    // when rows move down. An index not made yet is built from m_rows by rowsOf.
    if (m_byNumberMade) {
        const int numberColumn = fieldIndex(NumberField);
        for (const quint32 stored : std::as_const(older))
            m_byNumber[storedCell(stored, numberColumn).toByteArray()].append(stored);
    }
    endInsertRows();
    return true;
}

// After another connection's commit the listed days are read again as the
// file has them, so older rows join a list that matches the file.
void RecordList::rereadListedDays()
{
    const QString from = firstListedDate();
    // Copied out, because cell returns views into m_text, which resetWith clears before the
    // current record is looked up again.
    const QByteArray date = m_current >= 0 ? cell(m_current, fieldIndex(DateField)).toByteArray() : QByteArray();
    const QByteArray number = m_current >= 0 ? cell(m_current, fieldIndex(NumberField)).toByteArray() : QByteArray();
    resetWith([&] {
        m_dataVersion = Tdm::dataVersion(connection());
        // An empty list has no first date to start from and reads the newest block, as
        // reloadRecent does.
        m_rows = readRows(
            connection(),
            selectOf(from.isEmpty() ? Store::recentDays(QString(), m_blockRows) : Store::daysBetween(from, QString())));
        // A current record that is no longer among the rows leaves no row current.
        m_current = date.isEmpty() ? -1 : rowOfRecord(date, number);
    });
}

// While older rows are unlisted the list holds dated rows only.
QString RecordList::firstListedDate() const
{
    return count() > 0 ? text(0, fieldIndex(DateField)) : QString();
}

// In date order the first row of the date is found by halving and only that day's rows are walked;
// otherwise every row is compared.
int RecordList::rowOfRecord(QByteArrayView date, QByteArrayView number) const
{
    const int dateColumn = fieldIndex(DateField);
    const int numberColumn = fieldIndex(NumberField);
    if (dateOrdered() && isDateBytes(date)) {
        for (int row = firstRowOfDate(date); row >= 0 && row < count() && cell(row, dateColumn) == date; ++row) {
            if (cell(row, numberColumn) == number)
                return row;
        }
        return -1;
    }
    for (int row = 0; row < count(); ++row) {
        if (cell(row, dateColumn) == date && cell(row, numberColumn) == number)
            return row;
    }
    return -1;
}

// Replaces the listed rows of one record number with what sql returns. False means that the list
// was left as it was and needs a reload; true means that it now shows the new rows.
bool RecordList::refresh(const QSqlDatabase &db, const Sql &sql, const QString &number)
{
    bool whole = false;
    const qint64 value = number.toLongLong(&whole);
    const int numberColumn = fieldIndex(NumberField);
    const int dateColumn = fieldIndex(DateField);
    // The number must be written as its value prints, since the index looks it up as text: 007 or
    // +7 would miss the entry for 7.
    if (!whole || QString::number(value) != number || numberColumn < 0 || dateColumn < 0
        || Tdm::dataVersion(db) != m_dataVersion)
        return false;
    const QByteArray wanted = number.toUtf8();

    // The number's rows are read to the end of the buffers first, so a
    // failure, or rows only a reload can place, leave the list as it was.
    const qsizetype textSize = m_text.size();
    const qsizetype offsetsSize = m_offsets.size();
    const quint32 firstStored = quint32(offsetsSize / (fieldCount() + 1));
    auto undo = [&] {
        m_text.truncate(textSize);
        m_offsets.resize(offsetsSize);
    };
    QList<quint32> fresh;
    try {
        RowReader rows(db, sql);
        bool sameFields = rows.columnCount() == fieldCount();
        for (int i = 0; sameFields && i < fieldCount(); ++i)
            sameFields = rows.columnName(i) == m_fields.at(i);
        // Nothing has been appended yet, so there is nothing to undo.
        if (!sameFields)
            return false;
        while (rows.next()) {
            m_offsets.append(quint32(m_text.size()));
            for (int i = 0; i < fieldCount(); ++i) {
                rows.appendText(i, m_text);
                m_offsets.append(quint32(m_text.size()));
            }
            fresh.append(firstStored + quint32(fresh.size()));
        }
    } catch (const AppError &) {
        undo();
        throw;
    }
    // Rows that share a date and the number have no order of their own, and
    // a row before the listed days has no place among them.
    const QByteArray firstDate = firstListedDate().toUtf8();
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        const QByteArrayView date = storedCell(fresh.at(i), dateColumn);
        // placeOf halves by date and number, so a row with another number or without a well-formed
        // date cannot be placed here.
        if (storedCell(fresh.at(i), numberColumn) != wanted || !isDateBytes(date)
            || (i > 0 && storedCell(fresh.at(i - 1), dateColumn) == date)
            || (!m_complete && (firstDate.isEmpty() || date.compare(firstDate) < 0))) {
            undo();
            return false;
        }
    }

    // Asked before the insert below, while the index still leads to the old stored rows;
    // afterwards their places could not be found.
    const QList<int> listed = rowsOf(wanted);
    m_byNumber.insert(wanted, fresh);
    // A saved day keeps its date and number, and so its place.
    bool samePlaces = listed.size() == fresh.size();
    for (qsizetype i = 0; samePlaces && i < fresh.size(); ++i)
        samePlaces = cell(listed.at(i), dateColumn) == storedCell(fresh.at(i), dateColumn);
    if (samePlaces) {
        // Only the cells that changed are told, so that a grid repaints the
        // saved value, not the whole row or more.
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            const int row = listed.at(i);
            const quint32 before = m_rows.at(row);
            // The row now points at the new cells. The old ones stay in the buffer until the next
            // reset, which is why both can be compared below.
            m_rows[row] = fresh.at(i);
            // Starting past the last column and at -1 makes an unchanged row send nothing. Changes
            // in columns 3 and 7 give one signal from 3 to 7.
            int first = fieldCount();
            int last = -1;
            for (int column = 0; column < fieldCount(); ++column) {
                if (storedCell(before, column) != storedCell(fresh.at(i), column)) {
                    first = qMin(first, column);
                    last = column;
                }
            }
            if (last >= 0)
                emit dataChanged(index(row, first), index(row, last));
        }
        return true;
    }

    // The grids let go of a row before it leaves, so that they do not move
    // the current row onto another record while it goes.
    if (listed.contains(m_current))
        setCurrentRow(-1);
    // From the bottom up, so that removing a row does not shift the ones still to be removed.
    for (qsizetype i = listed.size() - 1; i >= 0; --i) {
        const int row = listed.at(i);
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.remove(row);
        // The current row itself is not among these, having been let go above; -1 is below every
        // row and stays.
        if (row < m_current)
            --m_current;
        endRemoveRows();
    }
    for (const quint32 stored : std::as_const(fresh)) {
        // Asked anew for each row, as the rows inserted before it have moved the places.
        const int row = placeOf(stored);
        beginInsertRows(QModelIndex(), row, row);
        m_rows.insert(row, stored);
        if (row <= m_current)
            ++m_current;
        endInsertRows();
    }
    return true;
}

// The first listed row that the date order puts after the stored one:
// every row without a date comes first, then the dates, then the numbers.
int RecordList::placeOf(quint32 stored) const
{
    const int dateColumn = fieldIndex(DateField);
    const QByteArrayView date = storedCell(stored, dateColumn);
    const qint64 number = storedCell(stored, fieldIndex(NumberField)).toByteArray().toLongLong();
    // Halving needs every row that answers true to stand above every row that answers false, which
    // holds only on a list in this order.
    auto before = [&](int row) {
        const QByteArrayView listed = cell(row, dateColumn);
        if (!isDateBytes(listed))
            return true;
        const int byDate = listed.compare(date);
        return byDate != 0 ? byDate < 0 : compareNumber(cell(row, fieldIndex(NumberField)), number) < 0;
    };
    int low = 0;
    int high = count();
    while (low < high) {
        // With days 01, 02 and 04 listed and 03 to place, row 1 is before it and row 2 is not, so
        // the result is 2.
        const int middle = low + (high - low) / 2;
        if (before(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

QList<int> RecordList::rowsOf(const QByteArray &number)
{
    const int numberColumn = fieldIndex(NumberField);
    // Built at the first need by going through the listed rows once; from then on readOlder and
    // refresh keep it up to date.
    if (!m_byNumberMade) {
        for (const quint32 stored : std::as_const(m_rows))
            m_byNumber[storedCell(stored, numberColumn).toByteArray()].append(stored);
        m_byNumberMade = true;
    }
    QList<int> rows;
    for (const quint32 stored : m_byNumber.value(number))
        rows.append(rowOf(stored));
    // readOlder appends older rows to the end of an entry, so the entry is not in list order.
    // refresh needs that order to pair old rows with new ones and to remove from the bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Where a listed stored row stands: rows without a date are few and come
// first; a dated row is found by halving to its date and number.
int RecordList::rowOf(quint32 stored) const
{
    // placeOf gives the first row of this date and number; the walk from there finds the very row
    // when several share both.
    int row = isDateBytes(storedCell(stored, fieldIndex(DateField))) ? placeOf(stored) : 0;
    for (; row < count(); ++row) {
        if (m_rows.at(row) == stored)
            return row;
    }
    throw AppError(QStringLiteral("記録の一覧の行が見つかりません"));
}

// The first row of a date on a list in the date order, else -1.
int RecordList::firstRowOfDate(QByteArrayView date) const
{
    const int dateColumn = fieldIndex(DateField);
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QByteArrayView listed = cell(middle, dateColumn);
        // Rows without a date count as earlier, as they stand at the top.
        if (!isDateBytes(listed) || listed.compare(date) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // Halving ends at the first row not before the date, which may be a later day or the end of
    // the list, so the date is checked.
    return low < count() && cell(low, dateColumn) == date ? low : -1;
}

// With 22 fields, column 3 of stored row 2 starts at offset 2 * 23 + 3 = 49 and ends at offset 50.
// The view points into m_text and must not be kept across a change of the buffer.
QByteArrayView RecordList::storedCell(quint32 stored, int column) const
{
    const qsizetype at = qsizetype(stored) * (fieldCount() + 1) + column;
    const qsizetype from = m_offsets.at(at);
    return QByteArrayView(m_text).sliced(from, qsizetype(m_offsets.at(at + 1)) - from);
}

QByteArrayView RecordList::cell(int row, int column) const
{
    return storedCell(m_rows.at(row), column);
}

// Gives -1 for a name that is not among the columns.
int RecordList::fieldIndex(const QString &name) const
{
    return int(m_fields.indexOf(name));
}

void RecordList::setCurrentRow(int row)
{
    if (row < -1 || row >= count() || row == m_current)
        return;
    const int old = m_current;
    // Changed before the signals, so that headerData already puts the mark on the new row when the
    // views ask. Both rows are told: one loses the mark, the other gains it.
    m_current = row;
    if (old >= 0)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit currentRowChanged(row);
}

bool RecordList::locate(const QString &field, const QString &value)
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw AppError(QStringLiteral("%1: フィールドが見つかりません").arg(field));
    const QByteArray wanted = value.toUtf8();
    if (dateOrdered() && field == DateField && isDateBytes(wanted)) {
        // Older days are read only when the wanted one lies before the first listed, and only from
        // that day on. The 0 keeps the list from being marked complete, as still older days may
        // exist.
        if (!m_complete && (count() == 0 || wanted < firstListedDate().toUtf8()))
            readOlder([&value](const QString &before) { return Store::daysBetween(value, before); }, 0);
        const int row = firstRowOfDate(wanted);
        if (row >= 0)
            setCurrentRow(row);
        return row >= 0;
    }
    // The listed rows are searched first, so a match there wins over an older one. Only without a
    // match is the rest read, and the second pass starts again at row 0, where the older rows now
    // stand.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < count(); ++row) {
            if (cell(row, column) == wanted) {
                setCurrentRow(row);
                return true;
            }
        }
        if (!fetchAll())
            break;
    }
    return false;
}

bool RecordList::prior()
{
    // Rows added on top raise m_current, so the step back below succeeds; with nothing older it
    // stays 0 and the answer is false.
    if (m_current == 0)
        fetchOlder();
    if (m_current <= 0)
        return false;
    setCurrentRow(m_current - 1);
    return true;
}

bool RecordList::next()
{
    if (m_current < 0 || m_current + 1 >= count())
        return false;
    setCurrentRow(m_current + 1);
    return true;
}

QString RecordList::text(int row, int column) const
{
    // A row of -1 gives empty text, so text(field) is empty when no row is current.
    if (row < 0 || row >= count() || column < 0 || column >= fieldCount())
        return QString();
    return QString::fromUtf8(cell(row, column));
}

QString RecordList::text(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw AppError(QStringLiteral("%1: フィールドが見つかりません").arg(field));
    return text(row, column);
}

QString RecordList::text(const QString &field) const
{
    return text(m_current, field);
}

void RecordList::setDisplayWidths(const QList<int> &characters)
{
    for (int i = 0; i < m_widths.size(); ++i)
        m_widths[i] = characters.value(i);
    emit displayWidthsChanged();
}

int RecordList::displayWidth(int column) const
{
    return column >= 0 && column < m_widths.size() ? m_widths.at(column) : 0;
}

int RecordList::rowCount(const QModelIndex &parent) const
{
    // A cell has no children in a table model, so a valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

int RecordList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fieldCount();
}

QVariant RecordList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return text(index.row(), index.column());
}

QVariant RecordList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_fields.value(section);
    // The mark follows m_current; setCurrentRow tells the views when it moves.
    return section == m_current ? QStringLiteral("▶") : QString();
}
