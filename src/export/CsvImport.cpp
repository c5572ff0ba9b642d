#include "export/CsvImport.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/FileKind.h"
#include "core/Notifier.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/Steppers.h"
#include "export/Cp932Reader.h"
#include "store/RecordFields.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString SampleDate = QStringLiteral("記入例");
const QString NumberColumn = RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName();
const QString DateColumn = RecordFields::nth(RecordField::Kind::Date, 0).columnName();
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

// The value a statement literal stores: NULL as empty text, a quoted text
// without its quotes.
QString literalValue(const QString &literal)
{
    if (literal == QLatin1String("NULL"))
        return QString();
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\'')))
        return literal.mid(1, literal.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return literal;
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

int columnIndex(const QStringList &columns, const QString &name)
{
    const int index = int(columns.indexOf(name));
    if (index < 0)
        throw AppError(QStringLiteral("%1 の列 %2 が辞書にありません").arg(Store::RecordTable, name));
    return index;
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
    const QString clause = m_store.swh;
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
                                    .arg(m_columns.at(k), encoding, hexBytes(bytes)));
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

void CsvImport::importLine(qint64 line, QStringList &values, qlonglong &next, CsvImportResult &result)
{
    const int date = columnIndex(m_columns, DateColumn);
    if (values.at(date) == SampleDate) {
        ++result.samples;
        return;
    }
    // The date as the entry page's date field reads and rewrites it.
    const QDate day = Clock::parseDate(values.at(date));
    if (!day.isValid())
        throw lineError(line,
                        QStringLiteral("%1 の値 '%2' は日付ではありません")
                            .arg(RecordFields::at(DateColumn).pageName(), values.at(date)));
    values[date] = Clock::dateText(day);
    for (const RecordField &field : RecordFields::all()) {
        if (!field.isMark())
            continue;
        const QString &value = values.at(columnIndex(m_columns, field.columnName()));
        if (!Steppers::isMark(value))
            throw lineError(
                line, QStringLiteral("%1 の値 '%2' は ○、× か空でなければなりません").arg(field.pageName(), value));
    }
    const QString &dateText = values.at(date);
    // A date the file holds again is told once and counted by its first line.
    const bool again = m_seen.contains(dateText);
    m_seen.insert(dateText);
    if (again && !m_repeated.contains(dateText)) {
        m_repeated.insert(dateText);
        listDay(result.repeated, result.firstRepeated, dateText);
    }

    // The insert checks every value as a save does; its literals are what
    // would be stored, and what the stored day is compared with.
    fillSlots(values, QString::number(next));
    m_store.swh.clear();
    m_store.ucSql(2);
    if (m_store.sqw.isEmpty())
        throw lineError(line, m_store.rejection());
    const QString insert = m_store.sqw;
    QStringList stored;
    bool cut = false;
    for (int k = 0; k < m_columns.size(); ++k) {
        stored.append(literalValue(m_store.sa(Store::FirstValueSlot + k)));
        cut = cut || (m_store.dm().qst.at(k).isText() && stored.at(k) != values.at(k));
    }

    const auto storedDay = m_days.constFind(dateText);
    if (storedDay == m_days.cend()) {
        m_store.sqw = insert;
        run(line);
        m_days.insert(dateText, m_store.lastRowId());
        ++next;
        countOnce(again, result.added);
        if (cut)
            listDay(result.cut, result.firstCut, dateText);
        return;
    }
    const QStringList texts = m_store.recordTexts(*storedDay);
    if (texts.size() != m_columns.size())
        throw AppError(QStringLiteral("%1 の記録が見つかりません").arg(dateText));
    bool empty = true;
    bool same = true;
    const int number = columnIndex(m_columns, NumberColumn);
    for (int k = 0; k < m_columns.size(); ++k) {
        if (k == number || k == date)
            continue;
        empty = empty && texts.at(k).isEmpty();
        same = same && alike(m_store.dm().qst.at(k), texts.at(k), stored.at(k));
    }

    if (same) {
        countOnce(again, result.alike);
    } else if (empty) {
        // By the row found, never by its number: two records may share one.
        fillSlots(values, texts.at(number));
        m_store.swh = Store::rowClause(*storedDay);
        m_store.ucSql(3);
        if (m_store.sqw.isEmpty())
            throw lineError(line, m_store.rejection());
        run(line);
        countOnce(again, result.added);
        if (cut)
            listDay(result.cut, result.firstCut, dateText);
    } else if (!again) {
        listDay(result.differing, result.firstDiffering, dateText);
    }
}

void CsvImport::run(qint64 line)
{
    // Each statement writes exactly one record; any other count undoes the
    // whole file.
    if (!m_store.uexSql(1))
        throw lineError(line, m_store.lastError());
}

void CsvImport::fillSlots(const QStringList &values, const QString &cnt)
{
    const int number = columnIndex(m_columns, NumberColumn);
    for (int k = 0; k < values.size(); ++k)
        m_store.sa(Store::FirstValueSlot + k) = k == number ? cnt : values.at(k);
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
