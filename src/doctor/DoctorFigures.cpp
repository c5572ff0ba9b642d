#include "doctor/DoctorFigures.h"

#include "entry/steppers/Clock.h"
#include "store/RecordFields.h"

#include <cmath>
#include <numeric>

namespace {

using Wide = __int128;

// Plausible values in hundredths, as the record description sets them.
constexpr qint64 Hundred = 100;
const PlausibleRange ReadingRange = *RecordFields::plausibleRange(RecordField::Kind::Reading);
const PlausibleRange WeightRange = *RecordFields::plausibleRange(RecordField::Kind::Weight);

const QString Circle = QStringLiteral("○");
const QString Cross = QStringLiteral("×");

constexpr int ReadingsPerOccasion = RecordFields::ReadingCount / OccasionCount;
constexpr int SymptomCount = 3;

const RecordField::Measure FieldMeasures[MeasureCount] = {RecordField::Measure::Systolic,
                                                          RecordField::Measure::Diastolic, RecordField::Measure::Pulse};

// Where each value sits in a row: the date, then columns().
struct RowLayout
{
    int recordNumber;
    std::array<std::array<const RecordField *, MeasureCount>, RecordFields::ReadingCount> readingFields;
    std::array<std::array<int, MeasureCount>, RecordFields::ReadingCount> readings;
    int weight;
    std::array<int, SymptomCount> symptoms;
    std::array<int, MedicationCount> medication;
    qsizetype size;

    static const RowLayout &get()
    {
        static const RowLayout layout = [] {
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

enum class Value { Empty, Number, Bad };

// A stored value in hundredths: ASCII digits with an optional sign and
// decimals, nothing else (an input method's full-width digits, the sample
// row's text and stray words are not numbers). Decimals past the second
// round half away from zero.
Value parseHundredths(const QString &text, qint64 &out)
{
    if (text.isEmpty())
        return Value::Empty;
    qsizetype at = 0;
    const bool negative = text.at(0) == QLatin1Char('-');
    if (negative || text.at(0) == QLatin1Char('+'))
        ++at;
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; at < text.size() && text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9'; ++at) {
        // Past nine digits the value is out of every range anyway.
        if (++wholeDigits > 9)
            return Value::Bad;
        whole = whole * 10 + (text.at(at).unicode() - '0');
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        for (++at; at < text.size() && text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9'; ++at) {
            const int digit = text.at(at).unicode() - '0';
            if (fractionDigits < 2)
                fraction = fraction * 10 + digit;
            else if (fractionDigits == 2)
                roundUp = digit >= 5;
            ++fractionDigits;
        }
        if (fractionDigits == 0)
            return Value::Bad;
    }
    if (at != text.size() || wholeDigits + fractionDigits == 0)
        return Value::Bad;
    for (int i = fractionDigits; i < 2; ++i)
        fraction *= 10;
    const qint64 magnitude = whole * Hundred + fraction + (roundUp ? 1 : 0);
    out = negative ? -magnitude : magnitude;
    return Value::Number;
}

// The day's values after the parse: a reading or weight is set only when it
// is a plausible number; the others are listed.
struct RowValues
{
    std::array<std::array<qint64, MeasureCount>, RecordFields::ReadingCount> readings{};
    std::array<std::array<bool, MeasureCount>, RecordFields::ReadingCount> hasReading{};
    qint64 weight = 0;
    bool hasWeight = false;
    bool anyReading = false;
    bool anyMark = false;
    QList<LeftOutValue> bad;
};

Mark markOf(const QString &text)
{
    return text == Circle ? Mark::Taken : text == Cross ? Mark::NotTaken : Mark::Blank;
}

// A value as the list of values left out shows it: its first characters.
QString shown(const QString &text)
{
    constexpr int Shown = 12;
    return text.size() > Shown ? text.left(Shown) + QStringLiteral("…") : text;
}

RowValues parseRow(const QDate &date, const QStringList &row)
{
    const RowLayout &layout = RowLayout::get();
    RowValues values;
    for (int r = 0; r < RecordFields::ReadingCount; ++r) {
        for (int m = 0; m < MeasureCount; ++m) {
            const QString &text = row.at(layout.readings[size_t(r)][size_t(m)]);
            qint64 &v = values.readings[size_t(r)][size_t(m)];
            const Value kind = parseHundredths(text, v);
            const bool plausible =
                kind == Value::Number && v >= ReadingRange.min * Hundred && v <= ReadingRange.max * Hundred;
            values.hasReading[size_t(r)][size_t(m)] = plausible;
            values.anyReading = values.anyReading || plausible;
            if (kind != Value::Empty && !plausible)
                values.bad.append({date, layout.readingFields[size_t(r)][size_t(m)]->pageName(), shown(text)});
        }
    }
    const QString &weight = row.at(layout.weight);
    const Value kind = parseHundredths(weight, values.weight);
    values.hasWeight = kind == Value::Number && values.weight >= WeightRange.min * Hundred
        && values.weight <= WeightRange.max * Hundred;
    if (kind != Value::Empty && !values.hasWeight)
        values.bad.append({date, RecordFields::nth(RecordField::Kind::Weight, 0).pageName(), shown(weight)});
    for (int column : layout.symptoms)
        values.anyMark = values.anyMark || markOf(row.at(column)) != Mark::Blank;
    for (int column : layout.medication)
        values.anyMark = values.anyMark || markOf(row.at(column)) != Mark::Blank;
    return values;
}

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
        halves += f.num * 2 * Hundred / f.den;
        ++days;
    }
    DayMean mean() const { return days ? DayMean{reduced(halves, Wide(2) * Hundred * days), days} : DayMean{}; }
};

DayFigures dayFigures(const QDate &date, const RowValues &values, const QStringList &row)
{
    DayFigures day;
    day.date = date;
    for (int o = 0; o < OccasionCount; ++o) {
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
    for (int k = 0; k < MedicationCount; ++k)
        day.medication[size_t(k)] = markOf(row.at(RowLayout::get().medication[size_t(k)]));
    return day;
}

// The readings of an occasion with a systolic or diastolic value.
int readingsOf(Occasion occasion, const RowValues &values)
{
    int count = 0;
    for (int reading = occasion * ReadingsPerOccasion; reading < (occasion + 1) * ReadingsPerOccasion; ++reading)
        count += values.hasReading[size_t(reading)][Systolic] || values.hasReading[size_t(reading)][Diastolic];
    return count;
}

// a - b, exactly.
Fraction difference(const Fraction &a, const Fraction &b)
{
    return reduced(Wide(a.num) * b.den - Wide(b.num) * a.den, Wide(a.den) * b.den);
}

} // namespace

qint64 Fraction::tenths() const
{
    if (!isSet())
        return 0;
    const Wide scaled = Wide(num) * 10;
    const Wide magnitude = scaled < 0 ? -scaled : scaled;
    const Wide rounded = (2 * magnitude + den) / (Wide(2) * den);
    return qint64(scaled < 0 ? -rounded : rounded);
}

QString Fraction::text() const
{
    if (!isSet())
        return QString();
    const qint64 t = tenths();
    const qint64 magnitude = t < 0 ? -t : t;
    return QStringLiteral("%1%2.%3")
        .arg(t < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10)
        .arg(magnitude % 10);
}

bool Fraction::operator<(const Fraction &other) const
{
    return Wide(num) * other.den < Wide(other.num) * den;
}

bool DayFigures::hasOccasion(Occasion occasion) const
{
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
        if (out.isEmpty() || at != previous + 1)
            out.append(Run());
        out.last().days.append(at);
        out.last().values.append(f.value());
        previous = at;
    }
    return out;
}

QList<std::pair<qint64, QString>> DoctorFigures::dateLabels() const
{
    const qint64 count = periodDays();
    qint64 step = 365;
    for (qint64 s : {1, 2, 7, 14, 28, 56, 91, 182}) {
        if (count / s <= 8) {
            step = s;
            break;
        }
    }
    QList<std::pair<qint64, QString>> labels;
    QStringList seen;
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

DoctorFigures DoctorFigures::compute(const QDate &first, const QDate &last, bool leaveOutFirstDay,
                                     const QList<QStringList> &rows, const HomeTarget &target)
{
    DoctorFigures figures;
    figures.first = first;
    figures.last = last;
    figures.target = target;
    figures.hasPeriod = first.isValid() && last.isValid() && first <= last;
    if (!figures.hasPeriod)
        return figures;

    const RowLayout &layout = RowLayout::get();
    std::array<std::array<MeanSum, MeasureCount>, OccasionCount> occasionSums;
    MeanSum weightSum;
    QDate previous;
    QString previousRecord;
    bool leaving = leaveOutFirstDay;
    for (const QStringList &row : rows) {
        if (row.size() < layout.size)
            continue;
        const QDate date = Clock::parseDate(row.at(0));
        if (!date.isValid() || date < first || date > last)
            continue;
        // A day stored twice counts once, as first recorded, as the entry
        // page shows it; the records left aside are named.
        if (date == previous) {
            if (figures.repeatedDates.isEmpty() || figures.repeatedDates.last().date != date)
                figures.repeatedDates.append({date, previousRecord, {}});
            figures.repeatedDates.last().dropped << row.at(layout.recordNumber);
            continue;
        }
        previous = date;
        previousRecord = row.at(layout.recordNumber);
        const RowValues values = parseRow(date, row);
        if (!values.anyReading && !values.anyMark) {
            figures.leftOutValues += values.bad;
            if (values.hasWeight)
                weightSum.add(Fraction{values.weight, Hundred});
            continue;
        }
        DayFigures day = dayFigures(date, values, row);
        if (leaving && values.anyReading) {
            leaving = false;
            figures.leftOutDay = date;
            day.leftOut = true;
            figures.days.append(day);
            continue;
        }
        figures.leftOutValues += values.bad;
        ++figures.recordedDays;
        for (int k = 0; k < SymptomCount; ++k)
            figures.symptomDays[size_t(k)] += markOf(row.at(layout.symptoms[size_t(k)])) == Mark::Taken;
        for (int k = 0; k < MedicationCount; ++k) {
            MarkCounts &counts = figures.medication[size_t(k)];
            switch (day.medication[size_t(k)]) {
            case Mark::Taken:
                ++counts.taken;
                break;
            case Mark::NotTaken:
                ++counts.notTaken;
                break;
            case Mark::Blank:
                ++counts.blank;
                break;
            }
        }
        if (values.hasWeight)
            weightSum.add(Fraction{values.weight, Hundred});

        for (int o = 0; o < OccasionCount; ++o) {
            const auto occasion = Occasion(o);
            if (!day.hasOccasion(occasion))
                continue;
            OccasionFigures &of = figures.occasions[size_t(o)];
            ++of.days;
            of.readings += readingsOf(occasion, values);
            of.highDays += day.isHigh(occasion);
            of.targetDays += day.reaches(occasion, target);
            for (int m = 0; m < MeasureCount; ++m) {
                const Fraction &f = day.means[size_t(o)][size_t(m)];
                if (!f.isSet())
                    continue;
                occasionSums[size_t(o)][size_t(m)].add(f);
                if (!of.highest[size_t(m)].isSet() || of.highest[size_t(m)] < f)
                    of.highest[size_t(m)] = f;
                if (!of.lowest[size_t(m)].isSet() || f < of.lowest[size_t(m)])
                    of.lowest[size_t(m)] = f;
            }
        }
        figures.highEitherDays += day.isHigh(Morning) || day.isHigh(Evening);
        figures.targetEitherDays += day.reaches(Morning, target) || day.reaches(Evening, target);
        figures.days.append(day);
    }

    for (int o = 0; o < OccasionCount; ++o) {
        for (int m = 0; m < MeasureCount; ++m)
            figures.occasions[size_t(o)].means[size_t(m)] = occasionSums[size_t(o)][size_t(m)].mean();
    }
    for (int m = 0; m < MeasureCount; ++m) {
        const DayMean &morning = figures.occasions[Morning].means[size_t(m)];
        const DayMean &evening = figures.occasions[Evening].means[size_t(m)];
        if (!morning.mean.isSet() || !evening.mean.isSet())
            continue;
        const Fraction &a = morning.mean;
        const Fraction &b = evening.mean;
        const int days = std::min(morning.days, evening.days);
        figures.combined[size_t(m)] = {reduced(Wide(a.num) * b.den + Wide(b.num) * a.den, Wide(2) * a.den * b.den),
                                       days};
        figures.morningMinusEvening[size_t(m)] = {difference(a, b), days};
    }
    auto meansReach = [&figures](Occasion occasion) {
        const auto &means = figures.occasions[occasion].means;
        return means[Systolic].mean.atLeast(HighSystolic) || means[Diastolic].mean.atLeast(HighDiastolic);
    };
    const bool eveningMeasured = figures.occasions[Evening].means[Systolic].mean.isSet()
        || figures.occasions[Evening].means[Diastolic].mean.isSet();
    figures.morningHigh = meansReach(Morning) && eveningMeasured && !meansReach(Evening);
    figures.weight = weightSum.mean();
    return figures;
}
