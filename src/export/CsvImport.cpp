#include "export/CsvImport.h"

#include "core/AppError.h"
#include "core/Notifier.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/Steppers.h"
#include "export/Cp932Reader.h"
#include "store/RecordFields.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString RecordTable = QStringLiteral("IBPLG");
const QString SampleDate = QStringLiteral("記入例");
const QString NumberColumn = RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName();
const QString DateColumn = RecordFields::nth(RecordField::Kind::Date, 0).columnName();
constexpr qsizetype ShownBytes = 32;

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

int columnIndex(const QStringList &columns, const QString &name)
{
    const int index = int(columns.indexOf(name));
    if (index < 0)
        throw AppError(QStringLiteral("%1 の列 %2 が辞書にありません").arg(RecordTable, name));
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: %2\n%3").arg(path, file.errorString(), nothing));
    if (file.size() == 0)
        throw AppError(QStringLiteral("%1 は空です。%2").arg(path, nothing));
    const CsvImportResult result = importFrom(file);
    file.close();
    m_store.swh = m_loader.clause();
    m_loader.reload();
    return result;
}

CsvImportResult CsvImport::importFrom(QIODevice &in)
{
    BusyScope busy(m_store.notifier());
    const QString clause = m_store.swh;
    CsvImportResult result;
    m_store.beginBatch();
    try {
        Cp932Reader reader(&in);
        importLines(reader, result);
        m_store.commitBatch();
    } catch (const AppError &e) {
        m_store.rollbackBatch();
        m_store.swh = clause;
        throw AppError(QStringLiteral("CSVﾌｧｲﾙを読み込めませんでした。何も取り込んでいません。\n") + e.text());
    } catch (...) {
        m_store.rollbackBatch();
        m_store.swh = clause;
        throw;
    }
    return result;
}

void CsvImport::importLines(Cp932Reader &reader, CsvImportResult &result)
{
    m_store.stnm = RecordTable;
    m_store.uqTst(1);
    m_columns.clear();
    for (const DictColumn &column : std::as_const(m_store.dm().qst))
        m_columns.append(column.name);
    const int count = int(m_columns.size());
    const QString encoding =
        reader.encoding() == Cp932Reader::Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("CP932");

    loadStoredDays();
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

    // The insert checks every value as a save does; its literals are also
    // what the stored day is compared with.
    fillSlots(values, QString::number(next));
    m_store.swh.clear();
    m_store.ucSql(2);
    if (m_store.sqw.isEmpty())
        throw lineError(line, m_store.rejection());
    const QString insert = m_store.sqw;
    QStringList literals;
    for (int k = 0; k < m_columns.size(); ++k)
        literals.append(m_store.sa(Store::FirstValueSlot + k));

    Tdm &dm = m_store.dm();
    const auto storedDay = m_days.constFind(values.at(date));
    if (storedDay == m_days.cend()) {
        m_store.sqw = insert;
        run(line);
        dm.open(dm.qq, QStringLiteral(" select last_insert_rowid() "));
        m_days.insert(values.at(date), dm.qq.next() ? dm.qq.value(0).toLongLong() : 0);
        dm.qq.finish();
        ++next;
        ++result.added;
        return;
    }
    dm.open(dm.qq, storedDayQuery(*storedDay, literals));
    if (!dm.qq.next())
        throw AppError(QStringLiteral("%1 の記録が見つかりません").arg(values.at(date)));
    const QString cnt = dm.qq.value(0).toString();
    const bool empty = dm.qq.value(1).toBool();
    const bool same = dm.qq.value(2).toBool();
    dm.qq.finish();

    if (same) {
        ++result.alike;
    } else if (empty) {
        fillSlots(values, cnt);
        m_store.swh = QStringLiteral(" where cnt = ") + cnt;
        m_store.ucSql(3);
        if (m_store.sqw.isEmpty())
            throw lineError(line, m_store.rejection());
        run(line);
        ++result.added;
    } else {
        ++result.differing;
        if (result.firstDiffering.size() < ListedDates)
            result.firstDiffering.append(values.at(date));
    }
}

void CsvImport::run(qint64 line)
{
    if (!m_store.uexSql())
        throw lineError(line, m_store.lastError());
}

void CsvImport::fillSlots(const QStringList &values, const QString &cnt)
{
    const int number = columnIndex(m_columns, NumberColumn);
    for (int k = 0; k < values.size(); ++k)
        m_store.sa(Store::FirstValueSlot + k) = k == number ? cnt : values.at(k);
}

// The day's record, whether it holds no value at all, and whether it holds
// exactly the line's values. "is" compares NULLs as equal and numbers by
// value, so a weight of 60 matches 60.0.
QString CsvImport::storedDayQuery(qlonglong rowId, const QStringList &literals) const
{
    const int number = columnIndex(m_columns, NumberColumn);
    const int date = columnIndex(m_columns, DateColumn);
    QString empty;
    QString same;
    for (int k = 0; k < m_columns.size(); ++k) {
        if (k == number || k == date)
            continue;
        const QString glue = empty.isEmpty() ? QString() : QStringLiteral(" and ");
        empty += glue + m_columns.at(k) + QStringLiteral(" is NULL");
        same += glue + m_columns.at(k) + QStringLiteral(" is ") + literals.at(k);
    }
    return QStringLiteral(" select ") + m_columns.at(number) + QStringLiteral(", (") + empty + QStringLiteral("), (")
        + same + QStringLiteral(") from ") + RecordTable + QStringLiteral(" where rowid = ") + QString::number(rowId)
        + QLatin1Char(' ');
}

// Each stored date with the row of its first record by number, so a line
// finds its day without a search through the table.
void CsvImport::loadStoredDays()
{
    m_days.clear();
    Tdm &dm = m_store.dm();
    dm.open(dm.qq,
            QStringLiteral(" select rowid, ") + m_columns.at(columnIndex(m_columns, DateColumn))
                + QStringLiteral(" from ") + RecordTable + QStringLiteral(" order by ")
                + m_columns.at(columnIndex(m_columns, NumberColumn)) + QLatin1Char(' '));
    while (dm.qq.next()) {
        const QString day = dm.qq.value(1).toString();
        if (!m_days.contains(day))
            m_days.insert(day, dm.qq.value(0).toLongLong());
    }
    dm.qq.finish();
}
