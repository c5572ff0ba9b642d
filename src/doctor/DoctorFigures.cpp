/*
 * Turns the stored rows of a period into blood pressure, pulse, weight and mark figures for a
 * doctor. Rows must come in date order and hold the date followed by the values of columns().
 * compute() drives the work: rows are checked and reduced to one DayFigures per date, and the
 * later passes read those days to fill occasion means, comparisons, mark counts, stretches and
 * spreads in the same DoctorFigures. Values travel as whole hundredths and then as exact
 * fractions, so limits are compared without rounding; doubles appear in the standard deviation and
 * the chart data.
 */
#include "doctor/DoctorFigures.h"

#include "entry/steppers/Clock.h"
#include "store/RecordFields.h"

#include <QRegularExpression>
#include <cmath>
#include <numeric>
#include <optional>
#include <span>

namespace {

using Wide = __int128;

// Values are kept in hundredths.
constexpr qint64 Hundred = 100;

const QString Circle = QStringLiteral("○");
const QString Cross = QStringLiteral("×");

// Readings are numbered occasion by occasion: occasion o owns the readings from o *
// ReadingsPerOccasion up to, but not including, (o + 1) * ReadingsPerOccasion. With two per
// occasion, occasion 1 holds readings 2 and 3.
constexpr int ReadingsPerOccasion = RecordFields::ReadingCount / OccasionCount;
constexpr int SymptomCount = 3;

// Indexed by the Systolic, Diastolic and Pulse constants, so the order here must match theirs; a
// swap would file values under the wrong measure.
const RecordField::Measure FieldMeasures[MeasureCount] = {RecordField::Measure::Systolic,
                                                          RecordField::Measure::Diastolic, RecordField::Measure::Pulse};

// Where each value sits in a row: the date, then columns().
struct RowLayout
{
    int recordNumber;
    // Points into the record description itself, whose fields must therefore outlive this layout,
    // which stays until the program ends.
    std::array<std::array<const RecordField *, MeasureCount>, RecordFields::ReadingCount> readingFields;
    std::array<std::array<int, MeasureCount>, RecordFields::ReadingCount> readings;
    int weight;
    std::array<int, SymptomCount> symptoms;
    std::array<int, MedicationCount> medication;
    qsizetype size;

    static const RowLayout &get()
    {
        static const RowLayout layout = [] {
            // The + 1 steps over the date at index 0. A field asked for here must be in columns():
            // for a missing one indexOf() gives -1, which would become 0 and read the date as its
            // value.
            auto at = [](const RecordField &field) {
                return int(DoctorFigures::columns().indexOf(field.columnName())) + 1;
            };
            RowLayout l;
            l.recordNumber = at(RecordFields::nth(RecordField::Kind::RecordNumber, 0));
            for (int r = 0; r < RecordFields::ReadingCount; ++r) {
                for (int m = 0; m < MeasureCount; ++m) {
                    const RecordField &field = RecordFields::reading(r, FieldMeasures[m]);
                    l.readingFields[size_t(r)][size_t(m)] = &field;
                    l.readings[size_t(r)][size_t(m)] = at(field);
                }
            }
            l.weight = at(RecordFields::nth(RecordField::Kind::Weight, 0));
            for (int k = 0; k < SymptomCount; ++k)
                l.symptoms[size_t(k)] = at(RecordFields::nth(RecordField::Kind::Symptom, k));
            for (int k = 0; k < MedicationCount; ++k)
                l.medication[size_t(k)] = at(RecordFields::nth(RecordField::Kind::Medication, k));
            l.size = DoctorFigures::columns().size() + 1;
            return l;
        }();
        return layout;
    }
};

// A value the record description accepted, in hundredths: digits with
// decimals (only zeros past the second, as the ranges allow); anything else
// is no number.
bool readHundredths(const QString &text, qint64 &out)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    // The fraction is padded on the right before it is read, so that "62.5" gives 6200 + 50 = 6250
    // and "62.05" gives 6205. Digits past the second are dropped. With at most nine whole digits
    // the product stays far inside 64 bits.
    out = match.captured(1).toLongLong() * Hundred + match.captured(2).left(2).leftJustified(2, u'0').toLongLong();
    return true;
}

// The day's values after the parse: a reading's values are set only when
// the pair is one a body can have (its pulse on its own range), a weight
// only when plausible; the others are listed with the reason.
struct RowValues
{
    std::array<std::array<qint64, MeasureCount>, RecordFields::ReadingCount> readings{};
    std::array<std::array<bool, MeasureCount>, RecordFields::ReadingCount> hasReading{};
    qint64 weight = 0;
    bool hasWeight = false;
    bool anyReading = false;
    bool anyMark = false;
    QList<LeftOutValue> bad; // readings and weight
    QList<LeftOutValue> badMarks;
};

Mark markOf(const QString &text)
{
    // Blank and Unreadable are kept apart because a blank is simply not filled in, while an
    // unreadable mark is listed for the reader. The match is exact: a stray space makes a mark
    // unreadable.
    if (text.isEmpty())
        return Mark::Blank;
    return text == Circle ? Mark::Taken : text == Cross ? Mark::NotTaken : Mark::Unreadable;
}

// A value as the list of values left out shows it: its first characters.
QString shown(const QString &text)
{
    constexpr int Shown = 12;
    return text.size() > Shown ? text.left(Shown) + QStringLiteral("…") : text;
}

// The usual stored value read without a regular expression or a message
// made in vain: at most four ASCII digits, the decimals the range allows,
// inside the range. True only where the full checks below accept the text
// with the same value; any other text goes through them.
bool plainHundredths(QStringView text, const PlausibleRange &range, qint64 &out)
{
    constexpr qsizetype MostDigits = 4;
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    // A text with a point but nothing after it, such as "120.", is turned away here, as is one
    // that starts with the point.
    if (whole.isEmpty() || whole.size() > MostDigits || (point >= 0 && fraction.isEmpty()))
        return false;
    qint64 units = 0;
    for (const QChar c : whole) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
        units = units * 10 + (c.unicode() - u'0');
    }
    qint64 cents = 0;
    qsizetype decimals = 0; // up to the last one that is not a zero
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const char16_t c = fraction[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        if (c != u'0')
            decimals = i + 1;
        // The first decimal counts ten hundredths and the second one: "36.55" gives 5 * 10 + 5 =
        // 55. Later digits add nothing, but a later digit that is not zero still raises decimals.
        if (i < 2)
            cents += (c - u'0') * (i == 0 ? 10 : 1);
    }
    // Trailing zeros cost no decimals, so "36.50" passes where one decimal is allowed. At the top
    // of the range a fraction matters: with a maximum of 300, "300.0" passes and "300.5" does not.
    // On false, out has not been written.
    if (decimals > range.decimals || units < range.min || units > range.max || (units == range.max && decimals > 0))
        return false;
    out = units * Hundred + cents;
    return true;
}

// Why a stored value cannot enter a figure, by the rules the save uses, or
// nothing with its value in hundredths.
std::optional<QString> badValue(const RecordField &field, const QString &text, qint64 &hundredths)
{
    // The quick check can only accept. A text it turns down may still be good, and the full rules
    // below decide that and word the reason.
    if (const std::optional<PlausibleRange> range = RecordFields::plausibleRange(field.kind);
        range && plainHundredths(text, *range, hundredths))
        return std::nullopt;
    // The reason quotes the stored text in full, so a long one is cut there to the length the list
    // shows.
    if (std::optional<QString> why = RecordFields::implausible(field, text))
        return why->replace(text, shown(text));
    if (!readHundredths(text, hundredths))
        return QStringLiteral("%1 の値 %2 は数値ではありません").arg(field.pageName(), shown(text));
    return std::nullopt;
}

// One reading: each value on its own range, then the high and low as a
// pair. A pair with a half missing or left out, or that no body has, is
// left out whole, its pulse with it; what went with a value is named in
// its line.
void parseReading(const QDate &date, int r, const QStringList &row, RowValues &values)
{
    // Three flags follow a value: ok means it passed its own range, named means a line in the list
    // already tells of it, and hasReading, set at the end, means it enters the figures.
    const RowLayout &layout = RowLayout::get();
    std::array<const RecordField *, MeasureCount> fields{};
    std::array<QString, MeasureCount> texts;
    std::array<bool, MeasureCount> ok{};
    std::array<bool, MeasureCount> named{};
    std::array<qint64, MeasureCount> &v = values.readings[size_t(r)];
    QList<LeftOutValue> lines;
    for (size_t m = 0; m < MeasureCount; ++m) {
        fields[m] = layout.readingFields[size_t(r)][m];
        texts[m] = row.at(layout.readings[size_t(r)][m]);
        if (texts[m].isEmpty())
            continue;
        if (std::optional<QString> why = badValue(*fields[m], texts[m], v[m])) {
            lines.append({date, fields[m]->pageName(), shown(texts[m]), *why});
            named[m] = true;
        } else {
            ok[m] = true;
        }
    }
    // Counts what was filled in, even when it was rejected. This tells a reading with a broken
    // pair from one where a pulse alone was recorded.
    const bool pairGiven = !texts[Systolic].isEmpty() || !texts[Diastolic].isEmpty();
    bool pairOk = ok[Systolic] && ok[Diastolic];
    if (pairOk) {
        // The pair rule takes whole numbers, so the hundredths are divided away: 12000 becomes
        // 120.
        if (std::optional<QString> why =
                RecordFields::implausiblePair(r, int(v[Systolic] / Hundred), int(v[Diastolic] / Hundred))) {
            lines.append({date, fields[Systolic]->pageName(),
                          QStringLiteral("%1/%2").arg(texts[Systolic], texts[Diastolic]), *why});
            named[Systolic] = named[Diastolic] = true;
            pairOk = false;
        }
    } else if (pairGiven && lines.isEmpty()) {
        const size_t present = texts[Systolic].isEmpty() ? Diastolic : Systolic;
        const size_t missing = present == Systolic ? Diastolic : Systolic;
        lines.append({date, fields[present]->pageName(), texts[present],
                      QStringLiteral("%1 が未記入のため %2 %3 を除きました")
                          .arg(fields[missing]->pageName(), fields[present]->pageName(), texts[present])});
        named[present] = true;
    }
    if (pairGiven && !pairOk) {
        // lines cannot be empty here: a pair that is not usable has had a line added by one of the
        // steps above. For 135 with no diastolic and a pulse of 70, the line tells of 135 and gets
        // the pulse 70 added in brackets.
        QStringList also;
        for (size_t m = 0; m < MeasureCount; ++m) {
            if (ok[m] && !named[m])
                also << QStringLiteral("%1 %2").arg(fields[m]->pageName(), texts[m]);
        }
        if (!also.isEmpty())
            lines.first().reason += QStringLiteral("（%1 も除きました）").arg(also.join(QStringLiteral("・")));
    }
    auto &has = values.hasReading[size_t(r)];
    // Systolic and diastolic are set together or not at all; later code relies on it when it takes
    // the days or the reading count of one for both.
    has[Systolic] = has[Diastolic] = pairOk;
    // A pulse counts with a usable pair, or by itself when no pair was filled in; beside a broken
    // pair it is dropped. Values rejected as a pair stay in values.readings, so that array means
    // nothing without hasReading.
    has[Pulse] = ok[Pulse] && (pairOk || !pairGiven);
    values.anyReading = values.anyReading || has[Systolic] || has[Pulse];
    values.bad += lines;
}

// The position in columns is also the number given to nth(), so the columns must be in the
// description's order, as RowLayout builds them.
void parseMarks(const QDate &date, RecordField::Kind kind, std::span<const int> columns, const QStringList &row,
                RowValues &values)
{
    for (size_t k = 0; k < columns.size(); ++k) {
        const QString &text = row.at(columns[k]);
        const Mark mark = markOf(text);
        // An unreadable mark counts as a mark, so a row that holds nothing else still becomes a
        // day and its bad mark reaches the list.
        values.anyMark = values.anyMark || mark != Mark::Blank;
        if (mark == Mark::Unreadable) {
            const QString field = RecordFields::nth(kind, int(k)).pageName();
            values.badMarks.append({date, field, shown(text),
                                    QStringLiteral("%1 の記号 %2 は ○・× ではありません").arg(field, shown(text))});
        }
    }
}

RowValues parseRow(const QDate &date, const QStringList &row)
{
    const RowLayout &layout = RowLayout::get();
    RowValues values;
    for (int r = 0; r < RecordFields::ReadingCount; ++r)
        parseReading(date, r, row, values);
    const RecordField &weightField = RecordFields::nth(RecordField::Kind::Weight, 0);
    const QString &weight = row.at(layout.weight);
    if (!weight.isEmpty()) {
        if (std::optional<QString> why = badValue(weightField, weight, values.weight))
            values.bad.append({date, weightField.pageName(), shown(weight), *why});
        else
            values.hasWeight = true;
    }
    parseMarks(date, RecordField::Kind::Symptom, layout.symptoms, row, values);
    parseMarks(date, RecordField::Kind::Medication, layout.medication, row, values);
    return values;
}

// Both values are cast to 64 bits before the division, so they must fit unreduced. The denominator
// must be positive: the sign then stays on the numerator, which tenths() and operator< need. A
// zero becomes 0/1, a set value unlike an empty Fraction.
Fraction reduced(Wide num, Wide den)
{
    const qint64 n = qint64(num);
    const qint64 d = qint64(den);
    const qint64 g = std::gcd(n, d);
    return g > 1 ? Fraction{n / g, d / g} : Fraction{n, d};
}

// A mean over days, summed in half-hundredths: every occasion mean is a
// whole number of them.
struct MeanSum
{
    qint64 halves = 0;
    int days = 0;

    void add(const Fraction &f)
    {
        // The division is exact while the denominator divides 200, and otherwise it would drop a
        // remainder. A mean of 261/2 adds 26100 and one of 132 adds 26400; over two days that
        // gives 52500/400, reduced to 525/4 or 131.25. An unset Fraction must not be passed in.
        halves += f.num * 2 * Hundred / f.den;
        ++days;
    }
    DayMean mean() const { return days ? DayMean{reduced(halves, Wide(2) * Hundred * days), days} : DayMean{}; }
};

// The readings of an occasion with a systolic or diastolic value.
int readingsOf(Occasion occasion, const RowValues &values)
{
    int count = 0;
    // A reading with a pulse alone is not counted, though it does give its occasion a pulse mean.
    for (int reading = occasion * ReadingsPerOccasion; reading < (occasion + 1) * ReadingsPerOccasion; ++reading)
        count += values.hasReading[size_t(reading)][Systolic] || values.hasReading[size_t(reading)][Diastolic];
    return count;
}

DayFigures dayFigures(const QDate &date, const RowValues &values, const QStringList &row)
{
    DayFigures day;
    day.date = date;
    for (int o = 0; o < OccasionCount; ++o) {
        day.readings[size_t(o)] = readingsOf(Occasion(o), values);
        for (int m = 0; m < MeasureCount; ++m) {
            qint64 sum = 0;
            int count = 0;
            for (int reading = o * ReadingsPerOccasion; reading < (o + 1) * ReadingsPerOccasion; ++reading) {
                if (values.hasReading[size_t(reading)][size_t(m)]) {
                    sum += values.readings[size_t(reading)][size_t(m)];
                    ++count;
                }
            }
            if (count)
                day.means[size_t(o)][size_t(m)] = reduced(sum, Wide(Hundred) * count);
        }
    }
    if (values.hasWeight)
        day.weight = reduced(values.weight, Hundred);
    for (int k = 0; k < MedicationCount; ++k)
        day.medication[size_t(k)] = markOf(row.at(RowLayout::get().medication[size_t(k)]));
    for (int k = 0; k < SymptomCount; ++k)
        day.symptoms[size_t(k)] = markOf(row.at(RowLayout::get().symptoms[size_t(k)]));
    return day;
}

// a - b, exactly.
Fraction difference(const Fraction &a, const Fraction &b)
{
    // The products are formed in 128 bits; only the result has to fit in 64, as reduced()
    // requires.
    return reduced(Wide(a.num) * b.den - Wide(b.num) * a.den, Wide(a.den) * b.den);
}

// A row's date: the store's own form "yyyy/MM/dd" read directly, any other
// text as the date fields read it.
QDate rowDate(const QString &text)
{
    constexpr qsizetype Length = 10;
    auto number = [&text](qsizetype from, qsizetype count) {
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            // The -1 for a character that is no digit makes the month or day invalid, so the text
            // goes on to Clock::parseDate().
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    if (text.size() == Length && text[4] == u'/' && text[7] == u'/') {
        const int year = number(0, 4);
        const QDate date(year, number(5, 2), number(8, 2));
        // The year needs its own check, because QDate accepts negative years and a -1 from
        // number() would pass as one.
        if (year > 0 && date.isValid())
            return date;
    }
    return Clock::parseDate(text);
}

// The period's rows as days, in date order: a date stored twice counts
// once, as first recorded; a row with nothing that can enter a figure is
// no day, but what it held is listed.
void readDays(DoctorFigures &f, const QList<QStringList> &rows, bool leaveOutFirstDay)
{
    const RowLayout &layout = RowLayout::get();
    QDate previous;
    QString previousRecord;
    bool leaving = leaveOutFirstDay;
    for (const QStringList &row : rows) {
        // Short rows are passed over before any look-up, because row.at() needs its index to
        // exist.
        if (row.size() < layout.size)
            continue;
        const QDate date = rowDate(row.at(0));
        if (!date.isValid() || date < f.first || date > f.last)
            continue;
        // Compares with the row before only, which finds repeats because equal dates stand
        // together. Three rows of one date give one entry holding the kept record's number and two
        // dropped numbers.
        if (date == previous) {
            if (f.repeatedDates.isEmpty() || f.repeatedDates.last().date != date)
                f.repeatedDates.append({date, previousRecord, {}});
            f.repeatedDates.last().dropped << row.at(layout.recordNumber);
            continue;
        }
        // Set before the values are judged, so the first row speaks for its date even when nothing
        // in it can be used.
        previous = date;
        previousRecord = row.at(layout.recordNumber);
        const RowValues values = parseRow(date, row);
        if (!values.anyReading && !values.anyMark && !values.hasWeight) {
            // Bad marks need no mention here: an unreadable mark sets anyMark, so a row that gets
            // this far has none.
            f.leftOutValues += values.bad;
            continue;
        }
        DayFigures day = dayFigures(date, values, row);
        // The first day's readings are shown but enter nothing; its marks
        // still count.
        if (leaving && values.anyReading) {
            // The day left out is the first one with a usable reading, not the first of the
            // period: a day with marks or a weight alone goes by and does not use the flag up.
            // Rejected readings of that day are not listed, since its readings would enter nothing
            // anyway.
            leaving = false;
            f.leftOutDay = date;
            day.leftOut = true;
        } else {
            f.leftOutValues += values.bad;
        }
        f.leftOutValues += values.badMarks;
        f.days.append(day);
    }
}

// Each occasion's days, readings, means, highest and lowest, and the days
// at the threshold and the target; the weight.
void countOccasions(DoctorFigures &f)
{
    std::array<std::array<MeanSum, MeasureCount>, OccasionCount> sums;
    MeanSum weightSum;
    for (const DayFigures &day : std::as_const(f.days)) {
        // A left-out day gives nothing to the means, extremes or day counts here, its weight
        // included. Its marks are counted by countMarks(), which does not skip it.
        if (day.leftOut)
            continue;
        if (day.weight.isSet())
            weightSum.add(day.weight);
        const bool marked =
            std::any_of(day.medication.begin(), day.medication.end(), [](Mark m) { return m != Mark::Blank; })
            || std::any_of(day.symptoms.begin(), day.symptoms.end(), [](Mark m) { return m != Mark::Blank; });
        f.recordedDays += day.hasOccasion(Morning) || day.hasOccasion(Evening) || marked;
        f.measuringDays += day.readings[Morning] + day.readings[Evening] > 0;
        for (int o = 0; o < OccasionCount; ++o) {
            const auto occasion = Occasion(o);
            f.readings += day.readings[size_t(o)];
            f.singleReadings += day.readings[size_t(o)] == 1;
            // An occasion with a pulse alone passes, so of.days can be higher than the number of
            // days behind the systolic mean. Each MeanSum counts its own days for that reason.
            if (!day.hasOccasion(occasion))
                continue;
            OccasionFigures &of = f.occasions[size_t(o)];
            ++of.days;
            of.readings += day.readings[size_t(o)];
            of.highDays += day.isHigh(occasion);
            of.targetDays += day.reaches(occasion, f.target);
            for (int m = 0; m < MeasureCount; ++m) {
                const Fraction &v = day.means[size_t(o)][size_t(m)];
                if (!v.isSet())
                    continue;
                sums[size_t(o)][size_t(m)].add(v);
                // The first set value becomes both highest and lowest; after that the exact
                // fractions are compared, not their rounded texts.
                if (!of.highest[size_t(m)].isSet() || of.highest[size_t(m)] < v)
                    of.highest[size_t(m)] = v;
                if (!of.lowest[size_t(m)].isSet() || v < of.lowest[size_t(m)])
                    of.lowest[size_t(m)] = v;
            }
        }
        // A day high both in the morning and in the evening counts once here, while each occasion
        // above counts it for itself.
        f.highEitherDays += day.isHigh(Morning) || day.isHigh(Evening);
        f.targetEitherDays += day.reaches(Morning, f.target) || day.reaches(Evening, f.target);
    }
    for (int o = 0; o < OccasionCount; ++o) {
        for (int m = 0; m < MeasureCount; ++m)
            f.occasions[size_t(o)].means[size_t(m)] = sums[size_t(o)][size_t(m)].mean();
    }
    f.weight = weightSum.mean();
}

// The morning and the evening set side by side: their mean, their
// difference, the pulse pressure and the morning note.
void compareOccasions(DoctorFigures &f)
{
    for (int m = 0; m < MeasureCount; ++m) {
        const DayMean &morning = f.occasions[Morning].means[size_t(m)];
        const DayMean &evening = f.occasions[Evening].means[size_t(m)];
        if (!morning.mean.isSet() || !evening.mean.isSet())
            continue;
        const Fraction &a = morning.mean;
        const Fraction &b = evening.mean;
        // The smaller day count goes with the figure, so that it does not claim more days than its
        // weaker side has.
        const int days = std::min(morning.days, evening.days);
        // Halfway between the two means, whatever number of days each rests on. Morning 525/4 and
        // evening 125/1 give (525 + 500) / 8 = 1025/8, or 128.125.
        f.combined[size_t(m)] = {reduced(Wide(a.num) * b.den + Wide(b.num) * a.den, Wide(2) * a.den * b.den), days};
        f.morningMinusEvening[size_t(m)] = {difference(a, b), days};
    }
    for (int o = 0; o < OccasionCount; ++o) {
        const auto &means = f.occasions[size_t(o)].means;
        // The systolic day count stands for both values, as a pair enters the sums whole.
        if (means[Systolic].mean.isSet() && means[Diastolic].mean.isSet())
            f.pulsePressure[size_t(o)] = {difference(means[Systolic].mean, means[Diastolic].mean),
                                          means[Systolic].days};
    }
    if (f.combined[Systolic].mean.isSet() && f.combined[Diastolic].mean.isSet())
        f.combinedPulsePressure = {difference(f.combined[Systolic].mean, f.combined[Diastolic].mean),
                                   f.combined[Systolic].days};
    // An evening without a blood pressure mean must not pass for one below the threshold, hence
    // the measured() check.
    f.morningHigh = f.meanReaches(Morning, DoctorFigures::Threshold) && f.measured(Evening)
        && !f.meanReaches(Evening, DoctorFigures::Threshold);
}

// The first day with a ○ after days with readings and no ○.
QDate firstTreatmentDay(const QList<DayFigures> &days)
{
    bool measuredBefore = false;
    for (const DayFigures &day : days) {
        // The first ○ settles it. With no reading on an earlier day there is no untreated time to
        // compare with, so the result is an invalid date; a reading on the same day is not enough.
        if (std::any_of(day.medication.begin(), day.medication.end(), [](Mark m) { return m == Mark::Taken; }))
            return measuredBefore ? day.date : QDate();
        measuredBefore = measuredBefore || day.hasOccasion(Morning) || day.hasOccasion(Evening);
    }
    return QDate();
}

// Every day of the period in one count per medication: a day without a
// record is a blank one.
void countMarks(DoctorFigures &f)
{
    // The number of days from the period's start up to, but not including, the first treatment
    // day; zero when there is no such day, so the whole period is counted.
    const int beforeStart = f.treatmentStart.isValid() ? int(f.first.daysTo(f.treatmentStart)) : 0;
    for (const DayFigures &day : std::as_const(f.days)) {
        for (int k = 0; k < SymptomCount; ++k)
            f.symptomDays[size_t(k)] += day.symptoms[size_t(k)] == Mark::Taken;
        // Symptoms are counted over the whole period, medication from the treatment start on.
        // Marks before it, × included, fall under beforeStart.
        if (f.treatmentStart.isValid() && day.date < f.treatmentStart)
            continue;
        for (int k = 0; k < MedicationCount; ++k) {
            MarkCounts &counts = f.medication[size_t(k)];
            switch (day.medication[size_t(k)]) {
            case Mark::Taken:
                ++counts.taken;
                break;
            case Mark::NotTaken:
                ++counts.notTaken;
                break;
            case Mark::Unreadable:
                ++counts.unreadable;
                break;
            case Mark::Blank:
                break;
            }
        }
    }
    for (MarkCounts &counts : f.medication) {
        counts.beforeStart = beforeStart;
        // Found by subtraction, so days without any record are included and the five counts add up
        // to the period. For 30 days with 10 before the start, 15 taken, 2 not taken and 1
        // unreadable, 2 are blank.
        counts.blank = int(f.periodDays()) - beforeStart - counts.taken - counts.notTaken - counts.unreadable;
    }
}

// The occasion means of a stretch, summed a day at a time.
struct StretchSum
{
    std::array<StretchOccasion, OccasionCount> occasions;
    std::array<std::array<MeanSum, 2>, OccasionCount> sums;

    void add(const DayFigures &day)
    {
        for (size_t o = 0; o < OccasionCount; ++o) {
            // A reading count above zero means both pair means are set, so neither is checked
            // before add(). Unlike OccasionFigures, a stretch does not count an occasion with a
            // pulse alone.
            if (!day.readings[o])
                continue;
            ++occasions[o].days;
            occasions[o].readings += day.readings[o];
            sums[o][0].add(day.means[o][Systolic]);
            sums[o][1].add(day.means[o][Diastolic]);
        }
    }
    StretchFigures figures(const QDate &from, const QDate &to) const
    {
        StretchFigures out;
        out.first = from;
        out.last = to;
        out.occasions = occasions;
        for (size_t o = 0; o < OccasionCount; ++o) {
            out.occasions[o].systolic = sums[o][0].mean();
            out.occasions[o].diastolic = sums[o][1].mean();
        }
        return out;
    }
};

StretchFigures stretch(const QList<DayFigures> &days, const QDate &from, const QDate &to)
{
    StretchSum sum;
    for (const DayFigures &day : days) {
        // Both ends belong to the stretch; left-out days do not.
        if (!day.leftOut && day.date >= from && day.date <= to)
            sum.add(day);
    }
    return sum.figures(from, to);
}

void stretches(DoctorFigures &f)
{
    f.period = stretch(f.days, f.first, f.last);
    // The last day itself counts, hence 1 - RecentDays. A shorter period is cut at its own first
    // day.
    f.recent = stretch(f.days, std::max(f.first, f.last.addDays(1 - DoctorFigures::RecentDays)), f.last);
    if (f.treatmentStart.isValid()) {
        // The day of the first ○ belongs to the treated stretch, so the two stretches meet without
        // sharing a day.
        f.beforeStart = stretch(f.days, f.first, f.treatmentStart.addDays(-1));
        f.fromStart = stretch(f.days, f.treatmentStart, f.last);
    }
    constexpr int Week = 7;
    if (f.periodDays() > 2 * Week) {
        // Every week in one pass over the days: a day's week follows from its date.
        QList<StretchSum> weeks((f.periodDays() + Week - 1) / Week);
        for (const DayFigures &day : std::as_const(f.days)) {
            if (!day.leftOut)
                weeks[f.first.daysTo(day.date) / Week].add(day);
        }
        for (qsizetype w = 0; w < weeks.size(); ++w) {
            const QDate from = f.first.addDays(w * Week);
            f.weeks.append(weeks.at(w).figures(from, std::min(from.addDays(Week - 1), f.last)));
        }
    }
}

// The sample standard deviation of the systolic occasion means, and its
// share of their mean.
void spreads(DoctorFigures &f)
{
    for (size_t o = 0; o < OccasionCount; ++o) {
        QList<double> values;
        for (const DayFigures &day : std::as_const(f.days)) {
            if (!day.leftOut && day.means[o][Systolic].isSet())
                values.append(day.means[o][Systolic].value());
        }
        Spread &spread = f.systolicSpread[o];
        // Filled in before isSet() is asked, and kept even when there is no spread to give.
        spread.days = int(values.size());
        if (!spread.isSet())
            continue;
        const double mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
        double squares = 0;
        for (double v : std::as_const(values))
            squares += (v - mean) * (v - mean);
        // Divides by n - 1. For 130, 134 and 138 the mean is 134 and the squares sum to 32, so the
        // deviation is 4 and the variation about 3 percent.
        spread.deviation = std::sqrt(squares / double(values.size() - 1));
        spread.variation = spread.deviation / mean * 100;
    }
}

} // namespace

qint64 Fraction::tenths() const
{
    if (!isSet())
        return 0;
    const Wide scaled = Wide(num) * 10;
    const Wide magnitude = scaled < 0 ? -scaled : scaled;
    // Rounds to the nearest tenth, halves away from zero, by working on the magnitude and putting
    // the sign back. 525/4 gives (10500 + 4) / 8 = 1313, or 131.3. An unset Fraction gives 0 as
    // well, so a caller that must tell them apart asks isSet().
    const Wide rounded = (2 * magnitude + den) / (Wide(2) * den);
    return qint64(scaled < 0 ? -rounded : rounded);
}

QString Fraction::text() const
{
    if (!isSet())
        return QString();
    const qint64 t = tenths();
    const qint64 magnitude = t < 0 ? -t : t;
    // The sign is written separately because -3 / 10 is 0 in whole numbers and -0.3 would lose it.
    // A value that rounds to zero gets no sign.
    return QStringLiteral("%1%2.%3")
        .arg(t < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10)
        .arg(magnitude % 10);
}

bool Fraction::operator<(const Fraction &other) const
{
    // Cross-multiplied instead of divided, which keeps the comparison exact. This holds for
    // positive denominators, so both sides must be set.
    return Wide(num) * other.den < Wide(other.num) * den;
}

bool DayFigures::hasOccasion(Occasion occasion) const
{
    // Looks at all measures, so a pulse alone is enough.
    for (const Fraction &f : means[occasion]) {
        if (f.isSet())
            return true;
    }
    return false;
}

bool DayFigures::reaches(Occasion occasion, Measure measure, const HomeTarget &limit) const
{
    switch (measure) {
    case Systolic:
        return means[occasion][Systolic].atLeast(limit.systolic);
    case Diastolic:
        return means[occasion][Diastolic].atLeast(limit.diastolic);
    default:
        // A pulse has no limit in HomeTarget and so reaches none.
        return false;
    }
}

bool DayFigures::reaches(Occasion occasion, const HomeTarget &limit) const
{
    return reaches(occasion, Systolic, limit) || reaches(occasion, Diastolic, limit);
}

bool DayFigures::isHigh(Occasion occasion, Measure measure) const
{
    return reaches(occasion, measure, DoctorFigures::Threshold);
}

bool DayFigures::isHigh(Occasion occasion) const
{
    return reaches(occasion, DoctorFigures::Threshold);
}

// Rows handed to compute() must follow this order after their date, since RowLayout takes its
// positions from here.
const QStringList &DoctorFigures::columns()
{
    // The record number, which names a date stored twice, and every value
    // of the record description but the memo, in stored order.
    static const QStringList names = [] {
        QStringList out{RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName()};
        for (const RecordField &field : RecordFields::values()) {
            if (field.kind != RecordField::Kind::Memo)
                out.append(field.columnName());
        }
        return out;
    }();
    return names;
}

QList<DoctorFigures::Run> DoctorFigures::runs(Occasion occasion, Measure measure) const
{
    QList<Run> out;
    qint64 previous = -2;
    for (const DayFigures &day : days) {
        const Fraction &f = day.means[occasion][measure];
        if (!f.isSet() || day.leftOut)
            continue;
        const qint64 at = first.daysTo(day.date);
        // A day without a value, or one left out, breaks the line: values on days 0, 1 and 3 give
        // one run of two days and one of a single day.
        if (out.isEmpty() || at != previous + 1)
            out.append(Run());
        out.last().days.append(at);
        out.last().values.append(f.value());
        previous = at;
    }
    return out;
}

QList<std::pair<qint64, QString>> DoctorFigures::dateLabels(double spacing) const
{
    const qint64 count = periodDays();
    qint64 step = 365;
    for (qint64 s : {1, 2, 7, 14, 28, 56, 91, 182}) {
        // Takes the smallest step that is wide enough for the spacing and gives nine labels at
        // most; a longer period falls back to 365 days. For 30 days and a spacing of 1, steps 1
        // and 2 are too many, so 7 is used and the labels stand at days 0, 7, 14, 21 and 28.
        if (count / s <= 8 && double(s) >= spacing) {
            step = s;
            break;
        }
    }
    QList<std::pair<qint64, QString>> labels;
    QStringList seen;
    // No date has the year 0, so the first label carries its year.
    int year = 0;
    for (qint64 day = 0; day < count; day += step) {
        const QDate date = first.addDays(day);
        QString label = date.toString(QStringLiteral("M/d"));
        // The chart needs labels that differ: a repeated one gets its year.
        if (date.year() != year || seen.contains(label))
            label = date.toString(QStringLiteral("yyyy/M/d"));
        year = date.year();
        seen << label;
        labels.append({day, label});
    }
    return labels;
}

std::pair<double, double> DoctorFigures::chartRange(bool pulse) const
{
    // The range starts at 40 to 180 and can only widen, so ordinary values leave the scale
    // unchanged from one period to the next. Pulse values count only when they are drawn, and both
    // ends move outwards to a multiple of ChartStep.
    double low = 40;
    double high = 180;
    for (const DayFigures &day : days) {
        for (const auto &occasion : day.means) {
            for (int m = 0; m < MeasureCount; ++m) {
                if (occasion[size_t(m)].isSet() && (pulse || m != Pulse)) {
                    low = std::min(low, occasion[size_t(m)].value());
                    high = std::max(high, occasion[size_t(m)].value());
                }
            }
        }
    }
    return {std::floor(low / ChartStep) * ChartStep, std::ceil(high / ChartStep) * ChartStep};
}

bool DoctorFigures::measured(Occasion occasion) const
{
    const auto &means = occasions[occasion].means;
    // A pulse mean alone does not make an occasion measured, in contrast to
    // DayFigures::hasOccasion().
    return means[Systolic].mean.isSet() || means[Diastolic].mean.isSet();
}

bool DoctorFigures::meanReaches(Occasion occasion, const HomeTarget &limit) const
{
    const auto &means = occasions[occasion].means;
    return means[Systolic].mean.atLeast(limit.systolic) || means[Diastolic].mean.atLeast(limit.diastolic);
}

DoctorFigures DoctorFigures::compute(const QDate &first, const QDate &last, bool leaveOutFirstDay,
                                     const QList<QStringList> &rows, const HomeTarget &target)
{
    DoctorFigures figures;
    figures.first = first;
    figures.last = last;
    figures.target = target;
    figures.hasPeriod = first.isValid() && last.isValid() && first <= last;
    // Without a period the dates and target are still returned, with nothing counted.
    if (!figures.hasPeriod)
        return figures;
    // The order matters: the comparison reads the means from countOccasions(), and the treatment
    // start must be known before marks are counted and stretches are split.
    readDays(figures, rows, leaveOutFirstDay);
    countOccasions(figures);
    compareOccasions(figures);
    figures.treatmentStart = firstTreatmentDay(figures.days);
    countMarks(figures);
    stretches(figures);
    spreads(figures);
    return figures;
}
