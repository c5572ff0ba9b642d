#include "store/Store.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/Notifier.h"
#include "core/ValueRanges.h"
#include "store/DictionaryCheck.h"
#include "store/Migrations.h"
#include "store/RecordFields.h"
#include "store/RowReader.h"

#include <QFile>
#include <QSqlError>
#include <limits>
#include <utility>

static void initStoreResources()
{
    Q_INIT_RESOURCE(store);
}

namespace {

// The date text form yyyy/MM/dd, as a glob.
const QString DateGlob = QStringLiteral("[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]");

// An optional minus, then digits with at most one point and at least one
// digit. ASCII only: an input method's full-width digits are not SQL.
bool isDecimalNumber(const QString &s)
{
    qsizetype i = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// Cuts a text to a column's length, never inside a character outside the
// basic plane.
void cutToLength(QString &text, int length)
{
    if (text.size() <= length)
        return;
    text.truncate(qMax(length, 0));
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
}

// Runs the statement with its values bound.
bool runPrepared(QSqlQuery &query, const Sql &statement)
{
    if (!query.prepare(statement.text))
        return false;
    for (const QVariant &value : statement.values)
        query.addBindValue(value);
    return query.exec();
}

// A start-up step that fails names the file and the step, gives the
// driver's text and tells the person what to do.
template<typename Step>
void startStep(const QString &failure, Step &&step)
{
    try {
        step();
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("%1 %2\n%3\nプログラムを閉じて、もう一度起動してください"
                                      "(ほかのプログラムがファイルを使っているときは、それを閉じてから)。")
                           .arg(Store::LogFile, failure, e.text()));
    }
}

// The range a number of the record table must lie in when the record
// description sets none (readings and the weight have plausible ranges):
// the record number in 64 bits, a number the description does not know in
// the whole-number stepper's range. A value past it would be stored as a
// real number such as 1.0e+20, or as Inf, which no later save of the day
// accepts again.
struct NumberRange
{
    qint64 min;
    qint64 max;
    int decimals;
};

NumberRange numberRange(const RecordField *field)
{
    if (field && field->kind == RecordField::Kind::RecordNumber)
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 0};
    return {ValueRanges::WholeMin, ValueRanges::WholeMax, 0};
}

// Compares two unsigned decimal texts digit by digit, so no value is
// rounded on the way: below 0, equal 0, above 0.
int compareMagnitude(QStringView a, QStringView b)
{
    auto split = [](QStringView s) {
        const qsizetype point = s.indexOf(u'.');
        QStringView whole = point < 0 ? s : s.left(point);
        QStringView fraction = point < 0 ? QStringView() : s.mid(point + 1);
        while (!whole.isEmpty() && whole.front() == u'0')
            whole = whole.mid(1);
        while (!fraction.isEmpty() && fraction.back() == u'0')
            fraction.chop(1);
        return std::pair{whole, fraction};
    };
    const auto [wholeA, fractionA] = split(a);
    const auto [wholeB, fractionB] = split(b);
    if (wholeA.size() != wholeB.size())
        return wholeA.size() < wholeB.size() ? -1 : 1;
    if (const int c = wholeA.compare(wholeB))
        return c;
    return fractionA.compare(fractionB);
}

// The text is a decimal number as isDecimalNumber accepts it.
bool withinRange(const QString &number, const NumberRange &range)
{
    const bool negative = number.startsWith(QLatin1Char('-'));
    const QString bound = ValueRanges::boundText(negative ? range.min : range.max, range.decimals);
    const auto magnitude = [](QStringView s) { return s.startsWith(u'-') ? s.mid(1) : s; };
    return compareMagnitude(magnitude(number), magnitude(bound)) <= 0;
}

} // namespace

Store::Store(Tdm &dm, Notifier *notifier)
    : m_dm(dm),
      m_notifier(notifier)
{
}

void Store::uqCdb()
{
    BusyScope busy(m_notifier);
    m_columnsVersion = -1;
    m_dm.disconnect();
    stdb = LogFile;
    // A log of a newer program is refused before anything is written.
    int version = 0;
    startStep(QStringLiteral("を開けませんでした。"), [this, &version] {
        m_dm.connect(stdb);
        version = Migrations::version(m_dm.csq());
    });
    if (const std::optional<QString> refused = Migrations::refusal(LogFile, version))
        throw AppError(*refused);
    startStep(QStringLiteral("を開けませんでした。"), [this] { provisionDictionary(); });
    checkDictionary();
    uqCtbl(1);
    startStep(QStringLiteral("を新しい形に更新できませんでした。"), [this] { Migrations::run(m_dm.csq()); });
    m_columnsVersion = -1;
}

void Store::uqCtbl(int id)
{
    switch (id) {
    case 1:
        checkRecordTable();
        break;
    case 2:
        uexSql();
        break;
    case 3:
        ensureRecordTable();
        break;
    case 5:
        insertSampleRow();
        break;
    default:
        break;
    }
}

void Store::checkRecordTable()
{
    stdb = QStringLiteral("csq");
    stnm = RecordTable;
    ensureRecordTable();
}

bool Store::tableExists()
{
    m_dm.open(m_dm.qw, QStringLiteral("select COUNT(*) as CNT from sqlite_master where type = 'table' and name = ?"),
              {stnm});
    const int count = m_dm.qw.next() ? m_dm.qw.value(QStringLiteral("CNT")).toInt() : 0;
    m_dm.qw.finish();
    return count > 0;
}

void Store::ensureRecordTable()
{
    BusyScope busy(m_notifier);
    bool exists = false;
    startStep(QStringLiteral("の記録テーブルを確認できませんでした。"), [this, &exists] { exists = tableExists(); });
    if (!exists) {
        startStep(QStringLiteral("に記録テーブルを作れませんでした。"), [this] {
            ucSql(6);
            if (!uexSql())
                throw AppError(m_lastError);
        });
    }
    bool empty = false;
    startStep(QStringLiteral("の記録テーブルを確認できませんでした。"), [this, &empty] {
        m_dm.open(m_dm.qw, QStringLiteral(" select * from  ") + stnm);
        empty = !m_dm.qw.next();
        m_dm.qw.finish();
    });
    if (empty && stnm == RecordTable)
        uqCtbl(5);
}

void Store::insertSampleRow()
{
    startStep(QStringLiteral("に記入例を書き込めませんでした。"), [this] {
        record = DayRecord::sample();
        stnm = RecordTable;
        ucSql(2);
        if (!uexSql())
            throw AppError(sqw.isEmpty() ? m_rejection : m_lastError);
    });
}

// The dictionary rows of the record table, checked before anything is
// created or written from them: reading them refuses rows that are not the
// record description's (another order would put each value of a save into
// another column), the record table must have the described columns, and a
// text column too short for its values would save wrong records at every
// start.
void Store::checkDictionary()
{
    startStep(QStringLiteral("の辞書を読めませんでした。"), [this] {
        stnm = RecordTable;
        uqTst(1);
        auto broken = [](const QString &rule) { return AppError(QStringLiteral("辞書 AAATST の %1").arg(rule)); };
        if (tableExists()) {
            QStringList lacking = RecordFields::columnNames();
            m_dm.open(m_dm.qw, QStringLiteral("select name from pragma_table_info(?)"), {stnm});
            while (m_dm.qw.next()) {
                const QString name = m_dm.qw.value(0).toString();
                if (!RecordFields::find(name)) {
                    m_dm.qw.finish();
                    throw broken(QStringLiteral("列 %1 の行がありません。記録テーブルにある列です。").arg(name));
                }
                lacking.removeAll(name.toUpper());
            }
            m_dm.qw.finish();
            if (!lacking.isEmpty())
                throw broken(QStringLiteral("列 %1 は記録テーブルにない列です。").arg(lacking.first()));
        }
        for (const DictColumn &column : std::as_const(m_dm.qst)) {
            if (!column.isText())
                continue;
            const RecordField &field = RecordFields::at(column.name);
            const int least = field.kind == RecordField::Kind::Date ? 10 : 1;
            bool ok = false;
            const int length = column.length.toInt(&ok);
            if (!ok || length < least)
                throw broken(QStringLiteral("列 %1 の行の LN '%2' は %3 以上にしてください。")
                                 .arg(column.name, column.length.toString())
                                 .arg(least));
        }
    });
}

bool Store::uexSql(int expectedRows)
{
    m_lastError.clear();
    if (sqw.isEmpty())
        return false;
    if (!m_dm.readOnly().isEmpty()) {
        m_lastError = m_dm.readOnly();
        return false;
    }
    BusyScope busy(m_notifier);
    QSqlDatabase db = m_dm.csq();
    if (m_batch) {
        // The batch's owner rolls back everything when this fails.
        QSqlQuery query(db);
        const bool ok = runPrepared(query, sqw);
        if (!ok)
            m_lastError = Tdm::reason(query.lastError());
        const int changed = query.numRowsAffected();
        query.finish();
        return ok && changedAsExpected(changed, expectedRows);
    }
    // Each changing statement is its own transaction: all of it or none.
    if (!db.transaction()) {
        m_lastError = Tdm::reason(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    if (!runPrepared(query, sqw)) {
        m_lastError = Tdm::reason(query.lastError());
        query.finish();
        db.rollback();
        return false;
    }
    const int changed = query.numRowsAffected();
    query.finish();
    if (!changedAsExpected(changed, expectedRows)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        m_lastError = Tdm::reason(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

// A record removed or renumbered from outside, or two records under one
// number: nothing of the statement may stay.
bool Store::changedAsExpected(int changed, int expectedRows)
{
    if (expectedRows < 0 || changed == expectedRows)
        return true;
    m_lastError = changed == 0
        ? QStringLiteral("書き換える記録が見つかりません。ほかのプログラムが消したか、番号を変えた可能性があります。")
        : QStringLiteral("同じ記録番号の記録が %1 件あります。").arg(changed);
    return false;
}

Sql Store::rowClause(qlonglong rowId)
{
    return Sql(QStringLiteral(" where rowid = ? "), {rowId});
}

qlonglong Store::lastRowId()
{
    m_dm.open(m_dm.qq, QStringLiteral(" select last_insert_rowid() "));
    const qlonglong id = m_dm.qq.next() ? m_dm.qq.value(0).toLongLong() : 0;
    m_dm.qq.finish();
    return id;
}

QHash<QString, qlonglong> Store::firstRowOfEachDay()
{
    QHash<QString, qlonglong> days;
    m_dm.open(m_dm.qq,
              QStringLiteral(" select rowid, %1 from %2 %3")
                  .arg(RecordFields::nth(RecordField::Kind::Date, 0).columnName(), RecordTable, numberOrder()));
    while (m_dm.qq.next()) {
        const QString day = m_dm.qq.value(1).toString();
        if (!days.contains(day))
            days.insert(day, m_dm.qq.value(0).toLongLong());
    }
    m_dm.qq.finish();
    return days;
}

QStringList Store::recordTexts(qlonglong rowId)
{
    const Sql statement = sqw;
    const Sql clause = swh;
    swh = rowClause(rowId);
    // The dictionary rows as last read: a caller going through many rows
    // does not read them again for each.
    if (m_dm.qst.isEmpty())
        uqTst(1);
    assembleSelect();
    RowReader row(m_dm.csq(), sqw);
    sqw = statement;
    swh = clause;
    QStringList texts;
    if (!row.next())
        return texts;
    QByteArray bytes;
    for (int k = 0; k < row.columnCount(); ++k) {
        bytes.clear();
        row.appendText(k, bytes);
        texts.append(QString::fromUtf8(bytes));
    }
    return texts;
}

void Store::beginBatch()
{
    QSqlDatabase db = m_dm.csq();
    if (!db.transaction())
        throw AppError(Tdm::reason(db.lastError()));
    m_batch = true;
}

void Store::commitBatch()
{
    QSqlDatabase db = m_dm.csq();
    m_batch = false;
    if (!db.commit()) {
        const QString error = Tdm::reason(db.lastError());
        db.rollback();
        throw AppError(error);
    }
}

void Store::rollbackBatch()
{
    m_batch = false;
    m_dm.csq().rollback();
}

void Store::uqTst(int id)
{
    switch (id) {
    case 1:
        openColumnRows();
        break;
    case 2:
        resolveTableId();
        break;
    default:
        break;
    }
}

void Store::resolveTableId()
{
    m_dm.open(m_dm.qq, QStringLiteral(" select * from AAATBN where TNAM = ? "), {stnm});
    if (m_dm.qq.next()) {
        stid = m_dm.qq.value(QStringLiteral("TBID")).toString();
        m_dm.qq.finish();
        return;
    }
    m_dm.qq.finish();
    // Nothing may be built without a table id.
    throw AppError(stnm + QStringLiteral(" ﾃｰﾌﾞﾙ名が見つかりません"));
}

void Store::openColumnRows()
{
    const qint64 version = Tdm::dataVersion(m_dm.csq());
    if (stnm == m_columnsTable && version == m_columnsVersion && !m_dm.qst.isEmpty()) {
        stid = m_columnsTableId;
        return;
    }
    m_columnsVersion = -1;
    resolveTableId();
    QSqlQuery query(m_dm.csq());
    m_dm.open(query, QStringLiteral(" select * from AAATST where TBID = ? order by CNT "), {stid});
    m_dm.qst.clear();
    while (query.next()) {
        DictColumn column;
        column.name = query.value(QStringLiteral("CNAM")).toString();
        column.kind = query.value(QStringLiteral("KT")).toString();
        column.length = query.value(QStringLiteral("LN"));
        column.displayWidth = query.value(QStringLiteral("DPW")).toInt();
        m_dm.qst.append(column);
    }
    if (query.lastError().isValid())
        throw AppError(Tdm::reason(query.lastError()));
    // Checked at every read, not only at open: a dictionary changed from
    // outside since would put each value of a save into another column.
    if (stnm == RecordTable) {
        if (const std::optional<QString> difference = DictionaryCheck::firstDifference(m_dm.qst))
            throw AppError(QStringLiteral("辞書 AAATST の %1").arg(*difference));
    }
    m_columnsTable = stnm;
    m_columnsTableId = stid;
    m_columnsVersion = version;
}

void Store::ucSql(int id)
{
    switch (id) {
    case 1:
        buildSelect();
        break;
    case 2:
        buildInsert();
        break;
    case 3:
        buildUpdate();
        break;
    case 4:
        sqw = Sql(QStringLiteral(" delete from ") + stnm + swh.text, swh.values);
        break;
    case 6:
        buildCreate();
        break;
    default:
        break;
    }
}

void Store::buildSelect()
{
    uqTst(1);
    assembleSelect();
}

void Store::assembleSelect()
{
    sqw = Sql(QStringLiteral(" select ") + columnList() + QStringLiteral(" from ") + stnm + swh.text, swh.values);
}

// The value of a column as the statement binds it: NULL for empty text, a
// text cut to the column's length (the record keeps it cut), a number as a
// whole or real number. False, with the reason, when the value cannot be
// written.
bool Store::bindable(const DictColumn &column, QString &text, QVariant &value)
{
    // Messages name the field as the page does.
    const RecordField *field = RecordFields::find(column.name);
    const QString name = field ? field->pageName() : column.name;
    if (field) {
        if (const std::optional<QString> reason = RecordFields::implausible(*field, text)) {
            m_rejection = *reason;
            return false;
        }
    }
    if (text.isEmpty()) {
        value = QVariant();
        return true;
    }
    if (column.isText()) {
        cutToLength(text, column.length.toInt());
        value = text;
        return true;
    }
    if (!isDecimalNumber(text)) {
        m_rejection = QStringLiteral("%1 の値 %2 は数値ではありません").arg(name, text);
        return false;
    }
    const NumberRange range = numberRange(field);
    if (!withinRange(text, range)) {
        m_rejection = QStringLiteral("%1 の値 %2 は範囲外です(%3 から %4 まで)")
                          .arg(name, text, ValueRanges::boundText(range.min, range.decimals),
                               ValueRanges::boundText(range.max, range.decimals));
        return false;
    }
    value = text.contains(QLatin1Char('.')) ? QVariant(text.toDouble()) : QVariant(text.toLongLong());
    return true;
}

// The record's values in the dictionary's order, which the dictionary
// check holds to the description's; false when a value cannot be written,
// alone or as the other half of a reading's pair.
bool Store::boundValues(QVariantList &values)
{
    m_rejection.clear();
    if (!pairsPlausible())
        return false;
    const auto &columns = m_dm.qst;
    for (int k = 0; k < columns.size(); ++k) {
        QVariant value;
        if (!bindable(columns.at(k), record.at(k), value))
            return false;
        values.append(value);
    }
    return true;
}

// Each reading whose high and low are both filled, and each a value a body
// can have, is checked as a pair; a half that is no value is refused by its
// own check.
bool Store::pairsPlausible()
{
    for (int reading = 0; reading < RecordFields::ReadingCount; ++reading) {
        const RecordField &high = RecordFields::reading(reading, RecordField::Measure::Systolic);
        const RecordField &low = RecordFields::reading(reading, RecordField::Measure::Diastolic);
        const QString &highText = record[high];
        const QString &lowText = record[low];
        if (highText.isEmpty() || lowText.isEmpty() || RecordFields::implausible(high, highText)
            || RecordFields::implausible(low, lowText))
            continue;
        // Whole numbers by now; "128.0" reads as 128.
        const int highValue = qRound(highText.toDouble());
        const int lowValue = qRound(lowText.toDouble());
        if (const std::optional<QString> reason = RecordFields::implausiblePair(reading, highValue, lowValue)) {
            m_rejection = *reason;
            return false;
        }
    }
    return true;
}

void Store::buildInsert()
{
    uqTst(1);
    QVariantList values;
    if (!boundValues(values)) {
        sqw.clear();
        return;
    }
    const QStringList marks(values.size(), QStringLiteral("?"));
    sqw = Sql(QStringLiteral(" insert into ") + stnm + QStringLiteral(" ( ") + columnList()
                  + QStringLiteral(" ) values ( ") + marks.join(QStringLiteral(", ")) + QStringLiteral(" ) "),
              values);
}

void Store::buildUpdate()
{
    uqTst(1);
    QVariantList values;
    if (!boundValues(values)) {
        sqw.clear();
        return;
    }
    QStringList sets;
    for (const DictColumn &column : std::as_const(m_dm.qst))
        sets.append(column.name + QStringLiteral(" = ?"));
    sqw = Sql(QStringLiteral(" update ") + stnm + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) + swh.text,
              values + swh.values);
}

void Store::buildCreate()
{
    uqTst(1);
    QStringList definitions;
    for (const DictColumn &column : std::as_const(m_dm.qst)) {
        QString definition = QLatin1Char(' ') + column.name + QLatin1Char(' ')
            + (column.isText() ? QStringLiteral("nchar ") : column.kind);
        if (!column.length.isNull())
            definition += QLatin1Char('(') + column.length.toString() + QStringLiteral(") ");
        definitions.append(definition);
    }
    sqw = Sql(QStringLiteral(" create table if not exists ") + stnm + QStringLiteral("(")
              + definitions.join(QStringLiteral(", ")) + QStringLiteral(") "));
}

// The dictionary's column names, as a select or an insert lists them.
QString Store::columnList() const
{
    QStringList names;
    for (const DictColumn &column : std::as_const(m_dm.qst))
        names.append(column.name);
    return names.join(QStringLiteral(", "));
}

QString Store::recordNumberOf(const QString &date)
{
    const QString number = RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName();
    m_dm.open(m_dm.qq,
              QStringLiteral(" select %1 from %2 where %3 = ? order by %1 ")
                  .arg(number, RecordTable, RecordFields::nth(RecordField::Kind::Date, 0).columnName()),
              {date});
    const QString cnt = m_dm.qq.next() ? m_dm.qq.value(0).toString() : QString();
    m_dm.qq.finish();
    return cnt;
}

QString Store::numberOrder()
{
    return QStringLiteral(" order by %1 ").arg(RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName());
}

// Records without a date in the date text form (the sample record) come
// first; two records of one day by their numbers.
QString Store::dateOrder()
{
    return QStringLiteral(" order by %1 glob '%2', %1, %3 ")
        .arg(RecordFields::nth(RecordField::Kind::Date, 0).columnName(), DateGlob,
             RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName());
}

namespace {

QString dateColumn()
{
    return RecordFields::nth(RecordField::Kind::Date, 0).columnName();
}

// The dated records, from a date and before another where they are given.
Sql datedRecords(const QString &from, const QString &before)
{
    Sql clause(QStringLiteral(" where %1 glob '%2'").arg(dateColumn(), DateGlob));
    if (!from.isEmpty()) {
        clause.text += QStringLiteral(" and %1 >= ?").arg(dateColumn());
        clause.values.append(from);
    }
    if (!before.isEmpty()) {
        clause.text += QStringLiteral(" and %1 < ?").arg(dateColumn());
        clause.values.append(before);
    }
    return clause;
}

QString datedOrder()
{
    return QStringLiteral(" order by %1, %2 ")
        .arg(dateColumn(), RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName());
}

} // namespace

Sql Store::recentDays(const QString &before, int rows)
{
    Sql clause = datedRecords(QString(), before);
    // The date of the rows-th newest dated row starts the days read; with
    // fewer rows than that, every day is.
    const QString first = QStringLiteral("(select %1 from %2%3 order by %1 desc limit 1 offset ?)")
                              .arg(dateColumn(), RecordTable, clause.text);
    clause.text += QStringLiteral(" and %1 >= coalesce(%2, '')").arg(dateColumn(), first) + datedOrder();
    clause.values += clause.values;
    clause.values.append(qMax(0, rows - 1));
    return clause;
}

Sql Store::daysBetween(const QString &from, const QString &before)
{
    Sql clause = datedRecords(from, before);
    clause.text += datedOrder();
    return clause;
}

QString Store::undatedRecords()
{
    return QStringLiteral(" where not coalesce(%1 glob '%2', 0)")
               .arg(RecordFields::nth(RecordField::Kind::Date, 0).columnName(), DateGlob)
        + dateOrder();
}

Sql Store::numberIs(const QString &number)
{
    return Sql(QStringLiteral(" where %1 = ? ").arg(RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName()),
               {number});
}

bool Store::isDateText(QStringView text)
{
    if (text.size() != 10)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i == 4 || i == 7 ? c != u'/' : (c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

// The glob is isDateText in SQL. The bounds are written in the date text
// form, whose text order is the order of the dates.
QString Store::rangeClause(const QDate &start, const QDate &end)
{
    const QString date = RecordFields::nth(RecordField::Kind::Date, 0).columnName();
    auto literal = [](const QDate &day) {
        return QLatin1Char('\'') + day.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char('\'');
    };
    QString clause = QStringLiteral(" where %1 glob '%2'").arg(date, DateGlob);
    if (start.isValid())
        clause += QStringLiteral(" and %1 >= %2").arg(date, literal(start));
    if (end.isValid())
        clause += QStringLiteral(" and %1 <= %2").arg(date, literal(end));
    return clause + dateOrder();
}

// A new file, or the empty file a failed start left behind, gets the
// dictionary; a file with tables of its own is never touched here.
void Store::provisionDictionary()
{
    QSqlQuery query(m_dm.csq());
    m_dm.open(query, QStringLiteral("select count(*) from sqlite_master"));
    const int tables = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    if (tables > 0)
        return;

    initStoreResources();
    QFile seed(QStringLiteral(":/store/dictionary.sql"));
    if (!seed.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(QStringLiteral("辞書の雛形を読めません: %1").arg(ErrorText::ofText(seed.errorString())));
    QString statement;
    QStringList statements;
    for (const QString &line : QString::fromUtf8(seed.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            statements.append(statement);
            statement.clear();
        }
    }

    QSqlDatabase db = m_dm.csq();
    if (!db.transaction())
        throw AppError(Tdm::reason(db.lastError()));
    for (const QString &sql : std::as_const(statements)) {
        if (!query.exec(sql)) {
            const QString error = Tdm::reason(query.lastError());
            query.finish();
            db.rollback();
            throw AppError(error);
        }
    }
    query.finish();
    if (!db.commit()) {
        const QString error = Tdm::reason(db.lastError());
        db.rollback();
        throw AppError(error);
    }
}
