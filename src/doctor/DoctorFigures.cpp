#include "doctor/DoctorFigures.h"

#include "entry/steppers/Clock.h"
#include "store/RecordFields.h"

#include <cmath>
#include <numeric>

namespace {

using Wide = __int128;

// The row: the date, twelve readings (morning 1 and 2, evening 1 and 2,
// each systolic, diastolic, pulse), the weight, three symptoms, three
// medications.
constexpr int ReadingColumn = 1;
constexpr int ReadingsPerOccasion = 2;
constexpr int WeightColumn = ReadingColumn + OccasionCount * ReadingsPerOccasion * MeasureCount;
constexpr int SymptomColumn = WeightColumn + 1;
constexpr int MedicationColumn = SymptomColumn + 3;
constexpr int RowSize = MedicationColumn + 3;

// Plausible values in hundredths, as the record description sets them.
constexpr qint64 Hundred = 100;
const PlausibleRange ReadingRange = *RecordFields::plausibleRange(RecordField::Kind::Reading);
const PlausibleRange WeightRange = *RecordFields::plausibleRange(RecordField::Kind::Weight);

const QString Circle = QStringLiteral("○");
const QString Cross = QStringLiteral("×");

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
// is a plausible number.
struct RowValues
{
    std::array<qint64, WeightColumn - ReadingColumn> readings{};
    std::array<bool, WeightColumn - ReadingColumn> hasReading{};
    qint64 weight = 0;
    bool hasWeight = false;
    bool anyReading = false;
    bool anyMark = false;
    int badValues = 0;
};

RowValues parseRow(const QStringList &row)
{
    RowValues values;
    for (int i = 0; i < int(values.readings.size()); ++i) {
        const Value kind = parseHundredths(row.at(ReadingColumn + i), values.readings[size_t(i)]);
        const qint64 v = values.readings[size_t(i)];
        const bool plausible =
            kind == Value::Number && v >= ReadingRange.min * Hundred && v <= ReadingRange.max * Hundred;
        values.hasReading[size_t(i)] = plausible;
        values.anyReading = values.anyReading || plausible;
        if (kind != Value::Empty && !plausible)
            ++values.badValues;
    }
    const Value weight = parseHundredths(row.at(WeightColumn), values.weight);
    values.hasWeight = weight == Value::Number && values.weight >= WeightRange.min * Hundred
        && values.weight <= WeightRange.max * Hundred;
    if (weight != Value::Empty && !values.hasWeight)
        ++values.badValues;
    for (int column = SymptomColumn; column < RowSize; ++column)
        values.anyMark = values.anyMark || row.at(column) == Circle || row.at(column) == Cross;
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

DayFigures dayFigures(const QDate &date, const RowValues &values)
{
    DayFigures day;
    day.date = date;
    for (int o = 0; o < OccasionCount; ++o) {
        for (int m = 0; m < MeasureCount; ++m) {
            qint64 sum = 0;
            int count = 0;
            for (int reading = 0; reading < ReadingsPerOccasion; ++reading) {
                const size_t i = size_t((o * ReadingsPerOccasion + reading) * MeasureCount + m);
                if (values.hasReading[i]) {
                    sum += values.readings[i];
                    ++count;
                }
            }
            if (count)
                day.means[size_t(o)][size_t(m)] = reduced(sum, Wide(Hundred) * count);
        }
    }
    return day;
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

bool DayFigures::isHigh(Occasion occasion, Measure measure) const
{
    switch (measure) {
    case Systolic:
        return means[occasion][Systolic].atLeast(DoctorFigures::HighSystolic);
    case Diastolic:
        return means[occasion][Diastolic].atLeast(DoctorFigures::HighDiastolic);
    default:
        return false;
    }
}

bool DayFigures::isHigh(Occasion occasion) const
{
    return isHigh(occasion, Systolic) || isHigh(occasion, Diastolic);
}

const QStringList &DoctorFigures::columns()
{
    // Every value of the record description but the memo, in stored order.
    static const QStringList names = [] {
        QStringList out;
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
        if (!f.isSet())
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
                                     const QList<QStringList> &rows)
{
    DoctorFigures figures;
    figures.first = first;
    figures.last = last;
    figures.hasPeriod = first.isValid() && last.isValid() && first <= last;
    if (!figures.hasPeriod)
        return figures;

    std::array<std::array<MeanSum, MeasureCount>, OccasionCount> occasionSums;
    MeanSum weightSum;
    QDate previous;
    bool leaving = leaveOutFirstDay;
    for (const QStringList &row : rows) {
        if (row.size() < RowSize)
            continue;
        const QDate date = Clock::parseDate(row.at(0));
        // A day stored twice counts once, as first recorded, as the entry
        // page shows it.
        if (!date.isValid() || date < first || date > last || date == previous)
            continue;
        previous = date;
        const RowValues values = parseRow(row);
        if (leaving && values.anyReading) {
            leaving = false;
            figures.leftOutDay = date;
            continue;
        }
        figures.leftOutValues += values.badValues;
        if (values.anyReading || values.anyMark) {
            ++figures.recordedDays;
            for (int i = 0; i < 3; ++i) {
                figures.symptomDays[size_t(i)] += row.at(SymptomColumn + i) == Circle;
                figures.medicationDays[size_t(i)] += row.at(MedicationColumn + i) == Circle;
            }
        }
        if (values.hasWeight)
            weightSum.add(Fraction{values.weight, Hundred});
        if (!values.anyReading)
            continue;

        const DayFigures day = dayFigures(date, values);
        for (int o = 0; o < OccasionCount; ++o) {
            const auto occasion = Occasion(o);
            if (!day.hasOccasion(occasion))
                continue;
            OccasionFigures &of = figures.occasions[size_t(o)];
            ++of.days;
            of.highDays += day.isHigh(occasion);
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
        figures.combined[size_t(m)] = {reduced(Wide(a.num) * b.den + Wide(b.num) * a.den, Wide(2) * a.den * b.den),
                                       std::min(morning.days, evening.days)};
    }
    figures.weight = weightSum.mean();
    return figures;
}
