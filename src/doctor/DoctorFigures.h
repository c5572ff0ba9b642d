#pragma once
#include "store/HomeTarget.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>

// An exact value as a fraction of whole units: occasion means and means
// over days are kept exact and rounded only when shown, so a mean that
// lands on a half rounds away from zero and 135 counts as 135.
struct Fraction
{
    qint64 num = 0;
    qint64 den = 0; // 0: no value

    bool isSet() const { return den > 0; }
    double value() const { return isSet() ? double(num) / double(den) : 0; }
    // Tenths, halves away from zero.
    qint64 tenths() const;
    // One decimal ("128.5", "-0.5"); empty when not set.
    QString text() const;
    // At or above a whole value as printed: 134.95 shows as 135.0 and is.
    bool atLeast(qint64 whole) const { return isSet() && tenths() >= whole * 10; }
    bool operator<(const Fraction &other) const;
};

// A mean over days and the number of days it rests on.
struct DayMean
{
    Fraction mean;
    int days = 0;

    // The guidelines ask for at least this many days.
    static constexpr int EnoughDays = 5;
    bool fewDays() const { return mean.isSet() && days < EnoughDays; }
};

enum Measure { Systolic, Diastolic, Pulse, MeasureCount };
enum Occasion { Morning, Evening, OccasionCount };

// A medication mark as stored: "○" taken, "×" not taken, empty not filled
// in; any other text (an old log's look-alike) is unreadable.
enum class Mark { Blank, Taken, NotTaken, Unreadable };
inline constexpr int MedicationCount = 3; // morning, noon, night

// One day of the period with a reading, a mark or a weight: each
// occasion's mean of the readings taken (one reading when only one was
// taken), how many readings, the weight and the day's medication marks.
struct DayFigures
{
    QDate date;
    std::array<std::array<Fraction, MeasureCount>, OccasionCount> means;
    std::array<int, OccasionCount> readings{};
    Fraction weight;
    std::array<Mark, MedicationCount> medication{};
    std::array<Mark, 3> symptoms{};
    // The first day, left out of every figure: shown, but in no mean or count.
    bool leftOut = false;

    bool hasOccasion(Occasion occasion) const;
    // At or above the limit, systolic or diastolic.
    bool reaches(Occasion occasion, const HomeTarget &limit) const;
    bool reaches(Occasion occasion, Measure measure, const HomeTarget &limit) const;
    // At or above the home threshold.
    bool isHigh(Occasion occasion) const;
    bool isHigh(Occasion occasion, Measure measure) const;
};

struct OccasionFigures
{
    int days = 0; // days with this occasion
    int readings = 0; // readings with a systolic or diastolic value
    std::array<DayMean, MeasureCount> means;
    // The highest and lowest of the day means.
    std::array<Fraction, MeasureCount> highest;
    std::array<Fraction, MeasureCount> lowest;
    int highDays = 0; // at or above the home threshold
    int targetDays = 0; // at or above the target
};

// How one medication was marked over the period's days: every day is
// one of taken, not taken, unreadable, before the treatment's start or
// blank, so the five add up to the period.
struct MarkCounts
{
    int taken = 0;
    int notTaken = 0;
    int unreadable = 0;
    int beforeStart = 0;
    int blank = 0;

    // Marked on some day.
    bool recorded() const { return taken + notTaken + unreadable > 0; }
};

// A stored value that no figure includes, and why: not a number, outside
// the plausible range, half of a pair no body has, or a mark other than
// ○ and ×.
struct LeftOutValue
{
    QDate date;
    QString field; // as the entry page names it
    QString value;
    QString reason; // a sentence naming the field and the value
};

// One occasion's means over a stretch of days.
struct StretchOccasion
{
    int days = 0;
    int readings = 0;
    DayMean systolic;
    DayMean diastolic;
};

// The morning and evening means of a stretch of the period's days.
struct StretchFigures
{
    QDate first;
    QDate last;
    std::array<StretchOccasion, OccasionCount> occasions;

    bool isSet() const { return occasions[Morning].days + occasions[Evening].days > 0; }
};

// How much the systolic occasion means vary from day to day: the sample
// standard deviation and the coefficient of variation, in percent.
struct Spread
{
    int days = 0; // two at least for a value
    double deviation = 0;
    double variation = 0;

    bool isSet() const { return days >= 2; }
};

// A date stored in more than one record: the first recorded counts.
struct RepeatedDate
{
    QDate date;
    QString used; // record number
    QStringList dropped;
};

// The figures a doctor reads from a home log over a period, computed from
// the period's rows as the store gives them (the date text, then the
// columns of columns()). Values that are not numbers, lie outside the
// plausible range or belong to a reading whose high and low no body has
// never enter a figure; they are listed. Rows whose date is not a date of
// the period are left out.
class DoctorFigures
{
public:
    // The home threshold, mmHg.
    static constexpr int HighSystolic = 135;
    static constexpr int HighDiastolic = 85;
    static constexpr HomeTarget Threshold{HighSystolic, HighDiastolic};

    // The columns after the date that compute() reads, in its order: the
    // record number, then every value but the memo.
    static const QStringList &columns();

    // One stretch of consecutive days with a value: day numbers from the
    // start of the period, and the occasion means.
    struct Run
    {
        QList<qint64> days;
        QList<double> values;
    };
    // The runs of one kind, for the chart on the page and on paper; the
    // day left out is in none of them.
    QList<Run> runs(Occasion occasion, Measure measure) const;
    // The value range the charts show: 40 to 180, widened to the values
    // drawn, in whole steps of 20.
    std::pair<double, double> chartRange(bool pulse) const;
    static constexpr int ChartStep = 20;
    // At most eight date labels over the period, at least spacing days
    // apart: month/day, with the year on the first and where it changes.
    QList<std::pair<qint64, QString>> dateLabels(double spacing = 0) const;
    qint64 periodDays() const { return hasPeriod ? first.daysTo(last) + 1 : 0; }

    static DoctorFigures compute(const QDate &first, const QDate &last, bool leaveOutFirstDay,
                                 const QList<QStringList> &rows, const HomeTarget &target = HomeTarget());

    bool hasPeriod = false; // both dates valid, the end not before the start
    QDate first;
    QDate last;
    HomeTarget target;
    QDate leftOutDay; // the first day with a reading, when it was left out

    // Days with a reading or a mark, in date order, the day left out too.
    QList<DayFigures> days;
    std::array<OccasionFigures, OccasionCount> occasions;
    // The mean of the morning and the evening mean, and the morning mean
    // less the evening mean, when both exist; their days are the fewer of
    // the two.
    std::array<DayMean, MeasureCount> combined;
    std::array<DayMean, MeasureCount> morningMinusEvening;
    // Days whose morning or evening reached the threshold, the target.
    int highEitherDays = 0;
    int targetEitherDays = 0;
    // The morning mean at or above the threshold, the evening mean below it.
    bool morningHigh = false;
    // An occasion has a systolic or diastolic mean; its mean as printed
    // reaches the limit in either.
    bool measured(Occasion occasion) const;
    bool meanReaches(Occasion occasion, const HomeTarget &limit) const;
    DayMean weight;
    int recordedDays = 0; // days with a reading or a mark
    // Days with a morning or evening reading, the readings, and the
    // occasions taken with a single reading.
    int measuringDays = 0;
    int readings = 0;
    int singleReadings = 0;
    // The guidelines' minimums: JSH five days; ESH three days and twelve
    // readings.
    static constexpr int EshDays = 3;
    static constexpr int EshReadings = 12;
    bool jshEnough() const { return measuringDays >= DayMean::EnoughDays; }
    bool eshEnough() const { return measuringDays >= EshDays && readings >= EshReadings; }
    std::array<Spread, OccasionCount> systolicSpread;
    // Systolic less diastolic mean, each occasion and both.
    std::array<DayMean, OccasionCount> pulsePressure;
    DayMean combinedPulsePressure;
    // The whole period and its last seven calendar days, as stretches.
    static constexpr int RecentDays = 7;
    StretchFigures period;
    StretchFigures recent;
    // The first day with a medication ○ after days with readings and no ○;
    // the stretches before it and from it.
    QDate treatmentStart;
    StretchFigures beforeStart;
    StretchFigures fromStart;
    // Calendar weeks from the first day, when the period is longer than
    // two weeks.
    QList<StretchFigures> weeks;
    std::array<MarkCounts, MedicationCount> medication;
    std::array<int, 3> symptomDays{};
    QList<LeftOutValue> leftOutValues;
    QList<RepeatedDate> repeatedDates;
};
