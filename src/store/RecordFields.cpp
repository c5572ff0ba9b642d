/*
 * Answers questions about the record's columns from one constant table and judges whether typed
 * values can be stored. Lookups by name, kind or measure walk the table and return references into
 * it, which is why indexOf can tell a field by its address. A typed number is split by readDecimal
 * and held against plausibleRange inside implausible; implausiblePair compares a high and a low
 * value that have each passed that test.
 */
#include "store/RecordFields.h"

#include "core/AppError.h"

#include <QStringList>

namespace {

using K = RecordField::Kind;
using M = RecordField::Measure;

// The order carries meaning for the functions below: values() skips the first two entries, nth
// counts the entries of a kind from the top, and columnNames lists them as they stand.
constexpr RecordField Fields[] = {
    {"CNT", K::RecordNumber, -1, M::None, "p01cntL", u"記録番号", u"", u"", u"1"},
    {"DT", K::Date, -1, M::None, "p01dtE", u"日付", u"日付", u"日付", u"記入例"},
    {"KA1H", K::Reading, 0, M::Systolic, "p201ka1hE", u"朝1回目 高", u"朝1高", u"朝1高", u"140"},
    {"KA1L", K::Reading, 0, M::Diastolic, "p202ka1lE", u"朝1回目 低", u"1抵", u"1低", u"80"},
    {"KA1M", K::Reading, 0, M::Pulse, "p203ka1mE", u"朝1回目 脈数", u"1脈", u"1脈", u"60"},
    {"KA2H", K::Reading, 1, M::Systolic, "p204ka2hE", u"朝2回目 高", u"朝2高", u"朝2高", u""},
    {"KA2L", K::Reading, 1, M::Diastolic, "p205ka2lE", u"朝2回目 低", u"2抵", u"2低", u""},
    {"KA2M", K::Reading, 1, M::Pulse, "p206ka2mE", u"朝2回目 脈数", u"2脈", u"2脈", u""},
    {"KY1H", K::Reading, 2, M::Systolic, "p207ky1hE", u"夕1回目 高", u"夕1高", u"夕1高", u""},
    {"KY1L", K::Reading, 2, M::Diastolic, "p208ky1lE", u"夕1回目 低", u"1抵", u"1低", u""},
    {"KY1M", K::Reading, 2, M::Pulse, "p209ky1mE", u"夕1回目 脈数", u"1脈", u"1脈", u""},
    {"KY2H", K::Reading, 3, M::Systolic, "p210ky2hE", u"夕2回目 高", u"夕2高", u"夕2高", u""},
    {"KY2L", K::Reading, 3, M::Diastolic, "p211ky2lE", u"夕2回目 低", u"2抵", u"2低", u""},
    {"KY2M", K::Reading, 3, M::Pulse, "p212ky2mE", u"夕2回目 脈数", u"2脈", u"2脈", u""},
    {"TG", K::Weight, -1, M::None, "p213tgE", u"体重", u"体重", u"体重", u"59.8"},
    {"SJ1", K::Symptom, -1, M::None, "p214sch01E", u"足がむくんだ", u"症1", u"症1", u"○"},
    {"SJ2", K::Symptom, -1, M::None, "p215sch02E", u"息苦しさが悪化した", u"症2", u"症2", u""},
    {"SJ3", K::Symptom, -1, M::None, "p216sch03E", u"脈が急に速く(遅く)なった", u"症3", u"症3", u""},
    {"FYA", K::Medication, -1, M::None, "p217fycAE", u"服薬 朝", u"薬朝", u"薬朝", u"○"},
    {"FYH", K::Medication, -1, M::None, "p218fycHE", u"服薬 昼", u"薬昼", u"薬昼", u""},
    {"FYY", K::Medication, -1, M::None, "p219fycYE", u"服薬 夜", u"薬夜", u"薬夕", u""},
    {"MEM", K::Memo, -1, M::None, "p220memE", u"メモ", u"メモ", u"メモ", u"記入例"},
};

// CNT and DT stand at 0 and 1, so the values start at 2 and 20 of the 22 fields remain.
constexpr int FirstValue = 2;

// The magnitude of an ASCII decimal text: its whole part without leading
// zeros and its fraction without trailing ones; nothing when it is no number.
struct Decimal
{
    bool negative = false;
    // Both parts are views into the text given to readDecimal and last only as long as that text
    // does.
    QStringView whole;
    QStringView fraction;
};

// The text -007.50 becomes negative with whole 7 and fraction 5. Both 5. and .5 are numbers; a
// lone minus or point, a plus sign or a space makes the text no number.
std::optional<Decimal> readDecimal(QStringView text)
{
    Decimal d;
    if (text.startsWith(u'-')) {
        d.negative = true;
        text = text.mid(1);
    }
    // Only the first point divides: 1.2.3 leaves 2.3 as the fraction, which then fails the digit
    // test.
    const qsizetype point = text.indexOf(u'.');
    d.whole = point < 0 ? text : text.left(point);
    d.fraction = point < 0 ? QStringView() : text.mid(point + 1);
    auto digits = [](QStringView s) {
        for (QChar c : s) {
            if (c.unicode() < u'0' || c.unicode() > u'9')
                return false;
        }
        return true;
    };
    // Tested before the zeros are dropped: 0.0 still has digits here and counts as a number,
    // although both parts end up empty.
    if ((d.whole.isEmpty() && d.fraction.isEmpty()) || !digits(d.whole) || !digits(d.fraction))
        return std::nullopt;
    while (!d.whole.isEmpty() && d.whole.front() == u'0')
        d.whole = d.whole.mid(1);
    while (!d.fraction.isEmpty() && d.fraction.back() == u'0')
        d.fraction.chop(1);
    return d;
}

} // namespace

namespace RecordFields {

// The span covers the constant table itself, so pointers taken from it stay valid for the whole
// run.
std::span<const RecordField> all()
{
    return Fields;
}

std::span<const RecordField> values()
{
    return all().subspan(FirstValue);
}

const RecordField *find(QStringView column)
{
    for (const RecordField &field : Fields) {
        if (column.compare(QLatin1String(field.column), Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

const RecordField &at(QStringView column)
{
    if (const RecordField *field = find(column))
        return *field;
    throw AppError(QStringLiteral("列 %1 は記録の列ではありません").arg(column));
}

int indexOf(const RecordField &field)
{
    const auto fields = all();
    for (qsizetype i = 0; i < qsizetype(fields.size()); ++i) {
        // Compared by address: a copy of a field is not found, even with equal contents.
        if (&fields[i] == &field)
            return int(i);
    }
    throw AppError(QStringLiteral("列 %1 は記録の列ではありません").arg(field.columnName()));
}

const RecordField &reading(int reading, RecordField::Measure measure)
{
    // Reading 2 with Pulse gives KY1M.
    for (const RecordField &field : Fields) {
        if (field.reading == reading && field.measure == measure)
            return field;
    }
    throw AppError(QStringLiteral("測定 %1 の列がありません").arg(reading));
}

const RecordField &nth(RecordField::Kind kind, int k)
{
    for (const RecordField &field : Fields) {
        // k goes down only on a field of the wanted kind: for symptom 1, SJ1 takes it to 0 and SJ2
        // is returned.
        if (field.kind == kind && k-- == 0)
            return field;
    }
    throw AppError(QStringLiteral("記録の列が足りません"));
}

std::optional<PlausibleRange> plausibleRange(RecordField::Kind kind)
{
    switch (kind) {
    case K::Reading:
        return PlausibleRange{20, 300, 0};
    case K::Weight:
        return PlausibleRange{10, 300, 1};
    default:
        return std::nullopt;
    }
}

std::optional<QString> implausible(const RecordField &field, const QString &text)
{
    if (field.isMark()) {
        if (text.isEmpty() || text == QStringLiteral("○") || text == QStringLiteral("×"))
            return std::nullopt;
        return QStringLiteral("%1 の値 %2 は ○、× か空にしてください").arg(field.pageName(), text);
    }
    // Kinds without a range, such as the memo, accept whatever text comes.
    const std::optional<PlausibleRange> range = plausibleRange(field.kind);
    if (!range || text.isEmpty())
        return std::nullopt;
    const QString span = QStringLiteral("%1〜%2").arg(range->min).arg(range->max);
    const std::optional<Decimal> d = readDecimal(text);
    if (!d)
        return QStringLiteral("%1 の値 %2 は数値ではありません").arg(field.pageName(), text);
    // Trailing zeros are already gone, so 60.0 passes as a whole number for a reading while 60.5
    // does not, and 59.80 passes for the weight.
    if (d->fraction.size() > range->decimals) {
        return range->decimals == 0
            ? QStringLiteral("%1 の値 %2 は整数で入力してください(%3)").arg(field.pageName(), text, span)
            : QStringLiteral("%1 の値 %2 は小数点以下%3桁までです(%4)")
                  .arg(field.pageName(), text)
                  .arg(range->decimals)
                  .arg(span);
    }
    // Four whole digits are past every bound; comparing the whole part and
    // then the fraction keeps 300.1 out and 300.0 in.
    const bool zero = d->whole.isEmpty() && d->fraction.isEmpty();
    // An empty whole part converts to 0, and five digits or more become 10000, so toInt never
    // meets a number too large for it.
    const int whole = d->whole.size() > 4 ? 10000 : d->whole.toInt();
    const bool outside = (d->negative && !zero) || whole < range->min || whole > range->max
        || (whole == range->max && !d->fraction.isEmpty());
    if (outside)
        return QStringLiteral("%1 の値 %2 は %3 の範囲外です").arg(field.pageName(), text, span);
    return std::nullopt;
}

std::optional<QString> implausiblePair(int reading, int high, int low)
{
    const RecordField &h = RecordFields::reading(reading, M::Systolic);
    const RecordField &l = RecordFields::reading(reading, M::Diastolic);
    // "朝1回目 低 128 が 高 82 以上です": the reading is named once.
    if (low >= high)
        return QStringLiteral("%1 %2 が 高 %3 以上です").arg(l.pageName()).arg(low).arg(high);
    // Here high is above low, so the difference is positive. Both limits are allowed: 120 and 110
    // differ by 10 and pass, 120 and 111 do not.
    if (high - low < PairGapMin) {
        return QStringLiteral("%1 %2 と 低 %3 の差が %4 未満です").arg(h.pageName()).arg(high).arg(low).arg(PairGapMin);
    }
    if (high - low > PairGapMax) {
        return QStringLiteral("%1 %2 と 低 %3 の差が %4 を超えています")
            .arg(h.pageName())
            .arg(high)
            .arg(low)
            .arg(PairGapMax);
    }
    return std::nullopt;
}

QStringList columnNames()
{
    // A name's place in this list equals the indexOf of its field.
    QStringList names;
    for (const RecordField &field : Fields)
        names.append(field.columnName());
    return names;
}

} // namespace RecordFields
