#include "export/CsvImport.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/FileKind.h"
#include "core/Notifier.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/Steppers.h"
#include "export/Cp932Reader.h"
#include "store/DayRecord.h"
#include "store/RecordFields.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString SampleDate = QStringLiteral("記入例");
const RecordField &DateField = RecordFields::nth(RecordField::Kind::Date, 0);
constexpr qsizetype ShownBytes = 32;

// The person cancelled: not an error of the file.
struct Cancelled
{
};

AppError lineError(qint64 line, const QString &why)
{
    return AppError(QStringLiteral("%1 行目: %2").arg(line).arg(why));
}

QString hexBytes(QByteArrayView bytes)
{
    QString text = QString::fromLatin1(bytes.first(qMin(bytes.size(), ShownBytes)).toByteArray().toHex(' ').toUpper());
    if (bytes.size() > ShownBytes)
        text += QStringLiteral(" …");
    return text;
}

void listDay(int &count, QStringList &first, const QString &day)
{
    ++count;
    if (first.size() < CsvImport::ListedDates)
        first.append(day);
}

// A day the file holds again was counted by its first line.
void countOnce(bool again, int &counter)
{
    if (!again)
        ++counter;
}

} // namespace

CsvImport::CsvImport(Store &store, RecordLoader &loader)
    : m_store(store),
      m_loader(loader)
{
}

CsvImportResult CsvImport::importFile(const QString &path)
{
    const QString nothing = QStringLiteral("何も取り込んでいません。");
    if (QFileInfo(path).isDir())
        throw AppError(QStringLiteral("%1 はファイルではありません。%2").arg(path, nothing));
    // A FIFO or a device would hold the open until someone wrote to it.
    const QString blocking = FileKind::blocking(path);
    if (!blocking.isEmpty())
        throw AppError(QStringLiteral("%1。%2").arg(FileKind::refusal(path, blocking), nothing));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: %2\n%3").arg(path, ErrorText::ofText(file.errorString()), nothing));
    if (file.size() == 0)
        throw AppError(QStringLiteral("%1 は空です。%2").arg(path, nothing));
    const CsvImportResult result = importFrom(file, QDir::toNativeSeparators(path));
    file.close();
    m_store.swh = m_loader.clause();
    m_loader.reload();
    return result;
}

CsvImportResult CsvImport::importFrom(QIODevice &in, const QString &name)
{
    BusyScope busy(m_store.notifier());
    const Sql clause = m_store.swh;
    CsvImportResult result;
    m_store.beginBatch();
    try {
        Cp932Reader reader(&in);
        importLines(reader, result);
        m_store.commitBatch();
    } catch (const Cancelled &) {
        m_store.rollbackBatch();
        m_store.swh = clause;
        throw AppError(QStringLiteral("CSVﾌｧｲﾙ%1の取込を取り消しました。何も取り込んでいません。")
                           .arg(name.isEmpty() ? QString() : QStringLiteral(" %1 ").arg(name)));
    } catch (const AppError &e) {
        m_store.rollbackBatch();
        m_store.swh = clause;
        const QString file = name.isEmpty() ? QString() : QStringLiteral(" %1 ").arg(name);
        throw AppError(QStringLiteral("CSVﾌｧｲﾙ%1を読み込めませんでした。何も取り込んでいません。\n").arg(file)
                       + e.text());
    } catch (...) {
        m_store.rollbackBatch();
        m_store.swh = clause;
        throw;
    }
    return result;
}

void CsvImport::importLines(Cp932Reader &reader, CsvImportResult &result)
{
    m_store.stnm = Store::RecordTable;
    m_store.uqTst(1);
    m_columns.clear();
    for (const DictColumn &column : std::as_const(m_store.dm().qst))
        m_columns.append(column.name);
    const int count = int(m_columns.size());
    const QString encoding =
        reader.encoding() == Cp932Reader::Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("CP932");

    loadStoredDays();
    m_seen.clear();
    m_repeated.clear();
    qlonglong next = m_loader.nextNumber();
    QByteArray raw;
    QStringList values;
    bool any = false;
    while (reader.readLine(raw)) {
        any = true;
        const qint64 line = reader.lineNumber();
        // The memo is the last field and is written unquoted: every comma
        // after the one before it belongs to the memo.
        values.clear();
        qsizetype from = 0;
        for (int k = 0; k < count; ++k) {
            const qsizetype comma = k + 1 < count ? raw.indexOf(',', from) : raw.size();
            if (comma < 0)
                throw lineError(line,
                                QStringLiteral("項目が %1 個しかありません (%2 個必要です)").arg(k + 1).arg(count));
            const QByteArrayView bytes(raw.constData() + from, comma - from);
            QString text;
            if (!reader.decode(bytes, text))
                throw lineError(line,
                                QStringLiteral("%1 の値が %2 の文字として読めません (%3)")
                                    .arg(RecordFields::at(m_columns.at(k)).pageName(), encoding, hexBytes(bytes)));
            values.append(text);
            from = comma + 1;
        }
        importLine(line, values, next, result);
        if (m_progress && line % ProgressLines == 0 && !m_progress(line, result.added))
            throw Cancelled();
    }
    if (!any)
        throw AppError(QStringLiteral("ファイルに行がありません"));
}

void CsvImport::importLine(qint64 line, const QStringList &values, qlonglong &next, CsvImportResult &result)
{
    DayRecord day = DayRecord::fromTexts(values);
    if (day.date() == SampleDate) {
        ++result.samples;
        return;
    }
    readDate(line, day);
    checkMarks(line, day);
    const bool again = noteRepeated(day.date(), result);
    // The insert checks every value as a save does; what it would store is
    // what a stored day is compared with.
    day.number() = QString::number(next);
    const DayRecord storable = build(line, day, 2, Sql());
    const bool cut = isCut(day, storable);
    const auto storedDay = m_days.constFind(day.date());
    if (storedDay == m_days.cend()) {
        run(line);
        m_days.insert(day.date(), m_store.lastRowId());
        ++next;
        countAdded(again, cut, day.date(), result);
    } else {
        mergeDay(line, day, storable, *storedDay, again, cut, result);
    }
}

// The date as the entry page's date field reads and rewrites it.
void CsvImport::readDate(qint64 line, DayRecord &day)
{
    const QDate date = Clock::parseDate(day.date());
    if (!date.isValid())
        throw lineError(line,
                        QStringLiteral("%1 の値 '%2' は日付ではありません").arg(DateField.pageName(), day.date()));
    day.date() = Clock::dateText(date);
}

void CsvImport::checkMarks(qint64 line, const DayRecord &day)
{
    for (const RecordField &field : RecordFields::all()) {
        if (field.isMark() && !Steppers::isMark(day[field]))
            throw lineError(
                line,
                QStringLiteral("%1 の値 '%2' は ○、× か空でなければなりません").arg(field.pageName(), day[field]));
    }
}

// A date the file holds again is told once and counted by its first line;
// true when the date came before.
bool CsvImport::noteRepeated(const QString &date, CsvImportResult &result)
{
    const bool again = m_seen.contains(date);
    m_seen.insert(date);
    if (again && !m_repeated.contains(date)) {
        m_repeated.insert(date);
        listDay(result.repeated, result.firstRepeated, date);
    }
    return again;
}

// Builds the insert (2) or update (3) of the day; the day as it would be
// stored.
DayRecord CsvImport::build(qint64 line, const DayRecord &day, int id, const Sql &where)
{
    m_store.record = day;
    m_store.swh = where;
    m_store.ucSql(id);
    if (m_store.sqw.isEmpty())
        throw lineError(line, m_store.rejection());
    return m_store.record;
}

// A text of the line longer than its column.
bool CsvImport::isCut(const DayRecord &day, const DayRecord &storable) const
{
    const auto &columns = m_store.dm().qst;
    for (int k = 0; k < columns.size(); ++k) {
        if (columns.at(k).isText() && storable.at(k) != day.at(k))
            return true;
    }
    return false;
}

// A stored day alike keeps its record; one that holds only its date takes
// the line's values, written to its own row; any other is left and listed.
void CsvImport::mergeDay(qint64 line, DayRecord day, const DayRecord &storable, qlonglong rowId, bool again, bool cut,
                         CsvImportResult &result)
{
    const QStringList texts = m_store.recordTexts(rowId);
    if (texts.size() != m_columns.size())
        throw AppError(QStringLiteral("%1 の記録が見つかりません").arg(day.date()));
    const DayRecord stored = DayRecord::fromTexts(texts);
    bool empty = true;
    bool same = true;
    for (const RecordField &field : RecordFields::values()) {
        const int k = RecordFields::indexOf(field);
        empty = empty && stored.at(k).isEmpty();
        same = same && alike(m_store.dm().qst.at(k), stored.at(k), storable.at(k));
    }
    if (same) {
        countOnce(again, result.alike);
    } else if (empty) {
        // By the row found, never by its number: two records may share one.
        day.number() = stored.number();
        build(line, day, 3, Store::rowClause(rowId));
        run(line);
        countAdded(again, cut, day.date(), result);
    } else if (!again) {
        listDay(result.differing, result.firstDiffering, day.date());
    }
}

void CsvImport::countAdded(bool again, bool cut, const QString &date, CsvImportResult &result)
{
    countOnce(again, result.added);
    if (cut)
        listDay(result.cut, result.firstCut, date);
}

void CsvImport::run(qint64 line)
{
    // Each statement writes exactly one record; any other count undoes the
    // whole file.
    if (!m_store.uexSql(1))
        throw lineError(line, m_store.lastError());
}

// A stored value and the file's value as it would be stored are alike when
// the export writes them alike: text in its code page 932 form, numbers by
// value, so a weight of 60 matches 60.0.
bool CsvImport::alike(const DictColumn &column, const QString &stored, const QString &incoming)
{
    if (column.isText())
        return stored == incoming || m_form.of(stored) == m_form.of(incoming);
    bool storedNumber = false;
    bool incomingNumber = false;
    const double a = stored.toDouble(&storedNumber);
    const double b = incoming.toDouble(&incomingNumber);
    return storedNumber && incomingNumber ? a == b : stored == incoming;
}

// Each stored date with the row of its first record by number, so a line
// finds its day without a search through the table.
void CsvImport::loadStoredDays()
{
    m_days = m_store.firstRowOfEachDay();
}
