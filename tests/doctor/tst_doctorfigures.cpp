/*
 * Checks the figures worked out from stored day records and the summary table made from them.
 * row() and daily() turn short "NAME=value" words into stored rows, DoctorFigures::compute() takes
 * them with a period, and named() flattens the result into texts that a data row can pick from.
 * The later tests pass the figures on to SummaryTable::of() and compare its cells, notes and bold
 * marks. The expected values are literals worked out by hand, so a change in rounding, limits or
 * wording shows here.
 */
#include "doctor/DoctorFigures.h"
#include "doctor/SummaryTable.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A stored row as the store gives it: the date, then the figures' columns;
// the columns are "NAME=value" words, the others empty.
QStringList row(const QString &date, const QString &columns = QString())
{
    // Cell 0 is the date and cell i + 1 belongs to column i, so a row has one cell more than there
    // are columns.
    QStringList cells{date};
    for (int i = 0; i < DoctorFigures::columns().size(); ++i)
        cells << QString();
    // Words are split at spaces, so a value cannot contain one.
    for (const QString &word : columns.split(u' ', Qt::SkipEmptyParts)) {
        // For "KA1H=130" eq is 4: left(4) gives the name and mid(5) the value 130.
        const qsizetype eq = word.indexOf(u'=');
        const qsizetype at = DoctorFigures::columns().indexOf(word.left(eq));
        // A mistyped name gives -1, and the next line would then write over the date in cell 0;
        // builds with assertions stop here.
        Q_ASSERT(at >= 0);
        cells[at + 1] = word.mid(eq + 1);
    }
    return cells;
}

using Rows = QList<QStringList>;

// A stretch as "first-last m<days>/<readings> sys/dia e<days>/<readings> sys/dia".
QString stretchText(const StretchFigures &s)
{
    // A stretch that does not apply has no valid dates and becomes an empty text, so "recent=" or
    // "before=" expects that there is none.
    if (!s.first.isValid())
        return QString();
    QString out = s.first.toString(u"MM/dd"_s) + u'-' + s.last.toString(u"MM/dd"_s);
    // The order has to match the occasion indexes, morning first.
    const char *names[] = {" m", " e"};
    for (int o = 0; o < OccasionCount; ++o) {
        const StretchOccasion &x = s.occasions[size_t(o)];
        // A mean without days has an empty text, so a stretch without evenings ends in "e0/0 /",
        // and a full one reads "04/01-04/03 m3/3 150.0/95.0 e0/0 /".
        out += QLatin1String(names[o]) + QStringLiteral("%1/%2 ").arg(x.days).arg(x.readings) + x.systolic.mean.text()
            + u'/' + x.diastolic.mean.text();
    }
    return out;
}

// Every figure by a short name, as text, so a case names only those it is about.
QMap<QString, QString> named(const DoctorFigures &f)
{
    // The names are put together from parts: "m" or "e" for the occasion, then the measure, then
    // "max" or "min". "me" and "diff" stand in front for the average of both occasions and for
    // morning minus evening.
    QMap<QString, QString> out;
    const char *occasionNames[] = {"m", "e"};
    const char *measureNames[] = {"sys", "dia", "pulse"};
    for (int o = 0; o < OccasionCount; ++o) {
        const OccasionFigures &of = f.occasions[size_t(o)];
        const QString p = QString::fromLatin1(occasionNames[o]);
        out[p + u"days"_s] = QString::number(of.days);
        out[p + u"readings"_s] = QString::number(of.readings);
        out[p + u"high"_s] = QString::number(of.highDays);
        out[p + u"target"_s] = QString::number(of.targetDays);
        for (int m = 0; m < MeasureCount; ++m) {
            const QString name = p + QString::fromLatin1(measureNames[m]);
            const DayMean &mean = of.means[size_t(m)];
            // The star marks a mean over too few days, so "132.5*" checks the value and the mark
            // at once.
            out[name] = mean.mean.text() + (mean.fewDays() ? u"*"_s : QString());
            out[name + u"max"_s] = of.highest[size_t(m)].text();
            out[name + u"min"_s] = of.lowest[size_t(m)].text();
        }
    }
    for (int m = 0; m < MeasureCount; ++m) {
        // Written without a star, unlike the occasions' own means; fiveDaysNeedNoNote() checks the
        // mark of the combined mean.
        out[u"me"_s + QString::fromLatin1(measureNames[m])] = f.combined[size_t(m)].mean.text();
        const DayMean &difference = f.morningMinusEvening[size_t(m)];
        out[u"diff"_s + QString::fromLatin1(measureNames[m])] =
            difference.mean.text() + (difference.fewDays() ? u"*"_s : QString());
    }
    out[u"either"_s] = QString::number(f.highEitherDays);
    out[u"targeteither"_s] = QString::number(f.targetEitherDays);
    // A flag and not a count, so it reads 0 or 1.
    out[u"morninghigh"_s] = QString::number(f.morningHigh);
    out[u"weight"_s] = f.weight.mean.text() + (f.weight.fewDays() ? u"*"_s : QString());
    out[u"recorded"_s] = QString::number(f.recordedDays);
    // Per time of day: taken/not taken/blank.
    QStringList medication;
    // One entry for each of the three times of day, in the order of the columns FYA, FYH and FYY.
    for (const MarkCounts &counts : f.medication)
        medication << QStringLiteral("%1/%2/%3").arg(counts.taken).arg(counts.notTaken).arg(counts.blank);
    out[u"medication"_s] = medication.join(u',');
    QStringList unreadable;
    // Kept apart from the triple above, so the three numbers there fall short of the period's days
    // when a mark could not be read: 2/1/24 and one unreadable make 28.
    for (const MarkCounts &counts : f.medication)
        unreadable << QString::number(counts.unreadable);
    out[u"unreadable"_s] = unreadable.join(u',');
    // Only the first time of day is reported, as the treatment cases here use FYA alone.
    out[u"beforestart"_s] = QString::number(f.medication[0].beforeStart);
    // An invalid date gives an empty text, so "start=" expects no treatment start.
    out[u"start"_s] = f.treatmentStart.toString(u"MM/dd"_s);
    out[u"recent"_s] = stretchText(f.recent);
    out[u"before"_s] = stretchText(f.beforeStart);
    out[u"from"_s] = stretchText(f.fromStart);
    QStringList weeks;
    for (const StretchFigures &week : f.weeks)
        weeks << stretchText(week);
    out[u"weeks"_s] = weeks.join(u';');
    // Reads as days with readings, number of readings, occasions with a single reading, then the
    // two guideline flags as 0 or 1. Six mornings with one reading and a day with two in the
    // morning and one in the evening give "7d 9r 7s jsh1 esh0".
    out[u"adequacy"_s] = QStringLiteral("%1d %2r %3s jsh%4 esh%5")
                             .arg(f.measuringDays)
                             .arg(f.readings)
                             .arg(f.singleReadings)
                             .arg(f.jshEnough())
                             .arg(f.eshEnough());
    QStringList spread;
    // The deviation and the variation in per cent, or an empty text when the spread is not set;
    // "|" keeps morning and evening apart even when both are empty.
    for (const Spread &s : f.systolicSpread)
        spread << (s.isSet() ? QString::number(s.deviation, 'f', 2) + u' ' + QString::number(s.variation, 'f', 2)
                             : QString());
    out[u"spread"_s] = spread.join(u'|');
    out[u"pp"_s] = f.pulsePressure[Morning].mean.text() + u'|' + f.pulsePressure[Evening].mean.text() + u'|'
        + f.combinedPulsePressure.mean.text();
    out[u"symptoms"_s] = QStringLiteral("%1,%2,%3").arg(f.symptomDays[0]).arg(f.symptomDays[1]).arg(f.symptomDays[2]);
    out[u"leftout"_s] = QString::number(f.leftOutValues.size());
    QStringList leftOut;
    // The same list is written twice, once as field and raw value and once as the sentence shown
    // to the reader, so a case can check either.
    for (const LeftOutValue &v : f.leftOutValues)
        leftOut << v.date.toString(u"MM/dd "_s) + v.field + u' ' + v.value;
    out[u"leftoutlist"_s] = leftOut.join(u';');
    QStringList reasons;
    for (const LeftOutValue &v : f.leftOutValues)
        reasons << v.date.toString(u"MM/dd "_s) + v.reason;
    out[u"reasons"_s] = reasons.join(u';');
    QStringList repeated;
    // The record number used comes first and the dropped ones after it: "04/05 5:9:12".
    for (const RepeatedDate &r : f.repeatedDates)
        repeated << r.date.toString(u"MM/dd "_s) + r.used + u':' + r.dropped.join(u':');
    out[u"repeated"_s] = repeated.join(u';');
    out[u"firstday"_s] = f.leftOutDay.toString(u"yyyy/MM/dd"_s);
    // The days of the table and the chart, the one left out marked, with
    // their medication marks when any.
    QStringList days;
    for (const DayFigures &d : f.days) {
        QString day = d.date.toString(u"MM/dd"_s) + (d.leftOut ? u"*"_s : QString());
        QString marks;
        // One letter for each time of day: o taken, x not taken, ? unreadable, - blank. "x-o" is a
        // missed morning, nothing noted at noon and an evening dose.
        for (Mark mark : d.medication)
            marks += mark == Mark::Taken   ? u'o'
                : mark == Mark::NotTaken   ? u'x'
                : mark == Mark::Unreadable ? u'?'
                                           : u'-';
        // Three blanks are left off, so a day without medication marks is its date alone.
        if (marks != u"---"_s)
            day += u' ' + marks;
        days << day;
    }
    out[u"days"_s] = days.join(u',');
    return out;
}

// Both ends count, which makes 28 days. That is why the medication figures of a case, with the
// unreadable marks and the days before the start, add up to 28.
const QDate First(2024, 4, 1);
const QDate Last(2024, 4, 28);

// One row a day from the first day, each given by its columns.
Rows daily(const QStringList &days)
{
    // Row d falls on First plus d days, so the dates run without a gap; an empty text gives a
    // record that holds only its date.
    Rows rows;
    for (qsizetype d = 0; d < days.size(); ++d)
        rows << row(First.addDays(d).toString(u"yyyy/MM/dd"_s), days.at(d));
    return rows;
}

} // namespace

// figures() checks numbers straight from compute(); the verdict, summary and stretch tests check
// the table a doctor reads, where rounding and wording count as well.
class TestDoctorFigures : public QObject
{
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
    void verdicts_data();
    void verdicts();
    void noPeriod_data();
    void noPeriod();
    void fiveDaysNeedNoNote();
    void summaryTableOfFourWeeks();
    void summaryNotes();
    void stretchColumns_data();
    void stretchColumns();
    void weeks_data();
    void weeks();
    void dateLabels_data();
    void dateLabels();
};

void TestDoctorFigures::figures_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("leaveOutFirstDay");
    // Text such as "130/80", read by HomeTarget::read().
    QTest::addColumn<QString>("target"); // empty: the default
    QTest::addColumn<QStringList>("expected"); // "name=value"

    // (130 + 135) / 2 = 132.5, (80 + 85) / 2 = 82.5 and (60 + 63) / 2 = 61.5. The day is below
    // 135/85, so mhigh stays 0, and without an evening there is no combined mean.
    QTest::newRow("two readings a day: their mean")
        << Rows{row(u"2024/04/01"_s, u"KA1H=130 KA1L=80 KA1M=60 KA2H=135 KA2L=85 KA2M=63"_s)} << false << QString()
        << QStringList{u"mdays=1"_s, u"edays=0"_s, u"msys=132.5*"_s, u"mdia=82.5*"_s, u"mpulse=61.5*"_s,
                       u"mhigh=0"_s, u"esys="_s,   u"mesys="_s,      u"recorded=1"_s, u"mreadings=2"_s};
    // The second reading is filled in and the first is not, so the mean may not count on the first
    // being there.
    QTest::newRow("one reading: that reading")
        << Rows{row(u"2024/04/01"_s, u"KA2H=121 KA2L=71"_s)} << false << QString()
        << QStringList{u"mdays=1"_s, u"msys=121.0*"_s,   u"mdia=71.0*"_s,
                       u"mpulse="_s, u"msysmax=121.0"_s, u"mreadings=1"_s};
    // A record that holds only its date adds neither a recorded day nor a day to the chart, and
    // its marks count as blank like those of days without a record.
    QTest::newRow("none: an empty record is no day")
        << Rows{row(u"2024/04/01"_s)} << false << QString()
        << QStringList{u"mdays=0"_s, u"edays=0"_s, u"msys="_s, u"recorded=0"_s, u"medication=0/0/28,0/0/28,0/0/28"_s,
                       u"days="_s};
    // 140/90 is at or above 135/85, so the evening alone is enough for "either", while the
    // combined mean needs both occasions.
    QTest::newRow("only an evening") << Rows{row(u"2024/04/02"_s, u"KY2H=140 KY2L=90 KY2M=70"_s)} << false << QString()
                                     << QStringList{u"mdays=0"_s,  u"edays=1"_s, u"esys=140.0*"_s, u"ehigh=1"_s,
                                                    u"either=1"_s, u"mesys="_s,  u"days=04/02"_s};
    // Each occasion weighs the same however many days it has; pooling the three values would give
    // 127.0 instead.
    QTest::newRow("morning-evening average: the mean of the two means")
        << Rows{row(u"2024/04/01"_s, u"KA1H=130 KA1L=80 KY1H=120 KY1L=70"_s),
                row(u"2024/04/02"_s, u"KA1H=131 KA1L=80"_s)}
        << false << QString()
        << QStringList{u"msys=130.5*"_s, u"esys=120.0*"_s, u"mesys=125.3"_s}; // (130.5 + 120) / 2 = 125.25
    // The highest and lowest are taken from the days' means, 120.5 and 120.0, and not from the
    // single reading of 121.
    QTest::newRow("halves away from zero after the means")
        << Rows{row(u"2024/04/01"_s, u"KA1H=120 KA1L=70 KA2H=121 KA2L=70"_s),
                row(u"2024/04/02"_s, u"KA1H=120 KA1L=70"_s)}
        << false << QString()
        << QStringList{u"msys=120.3*"_s, u"msysmax=120.5"_s, u"msysmin=120.0"_s}; // (120.5 + 120) / 2 = 120.25
    // Four entries are counted: abc, the full-width １２０, 12a and 1e2. The 80 beside abc goes out
    // with it and is not counted by itself. The sample row has no date, so its reading and its
    // mark count nowhere, not even as left out.
    QTest::newRow("sample row and non-numbers are left out")
        << Rows{row(u"2024/04/01"_s, u"KA1H=abc KA1L=80 KA2H=１２０ KA2L=12a KY1H=1e2 KY2H=130 KY2L=80"_s),
                row(u"記入例"_s, u"KA1H=140 KA1L=80 FYA=○"_s)}
        << false << QString()
        << QStringList{u"mdays=0"_s,
                       u"msys="_s,
                       u"mdia="_s,
                       u"edays=1"_s,
                       u"esys=130.0*"_s,
                       u"leftout=4"_s,
                       u"medication=0/0/28,0/0/28,0/0/28"_s,
                       u"recorded=1"_s};
    // The ends of each range are kept: 40/20 with a pulse of 300, and weights of 10.0 and 300.0,
    // whose mean is 155.0. Just outside them 19, 301 and 9.9 are dropped, with 140138 and -60. The
    // days stay in the list, each having a value that counts.
    QTest::newRow("implausible values are left out and counted")
        << Rows{row(u"2024/04/01"_s, u"KA1H=140138 KA1L=19 KA2H=40 KA2L=20 KA2M=300 TG=9.9"_s),
                row(u"2024/04/02"_s, u"KA1H=301 TG=10.0"_s), row(u"2024/04/03"_s, u"TG=300.0 KA1M=-60"_s)}
        << false << QString()
        << QStringList{u"msys=40.0*"_s,
                       u"mdia=20.0*"_s,
                       u"mpulse=300.0*"_s,
                       u"mdays=1"_s,
                       u"leftout=5"_s,
                       u"weight=155.0*"_s,
                       u"days=04/01,04/02,04/03"_s,
                       u"leftoutlist=04/01 朝1回目 高 140138;04/01 朝1回目 低 19;04/01 体重 9.9;04/02 朝1回目 高 301;"
                       u"04/03 朝1回目 脈数 -60"_s};
    // The first two rows lie one day outside either end. The third shows that a date without
    // leading zeros is read as well.
    QTest::newRow("days outside the period are left out")
        << Rows{row(u"2024/03/31"_s, u"KA1H=150 KA1L=90"_s), row(u"2024/04/29"_s, u"KA1H=150 KA1L=90"_s),
                row(u"2024/4/3"_s, u"KA1H=130 KA1L=80"_s)}
        << false << QString() << QStringList{u"mdays=1"_s, u"msys=130.0*"_s};
    // Record 5 gives 130 for the day, and (130 + 120) / 2 = 125.0. Records 9 and 12 add neither
    // readings nor a second ○, though record 9 carries one.
    QTest::newRow("a day stored twice counts once, as first recorded, and is named")
        << Rows{row(u"2024/04/05"_s, u"CNT=5 KA1H=130 KA1L=80 FYA=○"_s),
                row(u"2024/04/05"_s, u"CNT=9 KA1H=150 KA1L=80 FYA=○"_s),
                row(u"2024/04/05"_s, u"CNT=12 KA1H=150 KA1L=80"_s), row(u"2024/04/06"_s, u"CNT=6 KA1H=120 KA1L=80"_s)}
        << false << QString()
        << QStringList{u"mdays=2"_s,    u"msys=125.0*"_s,           u"medication=1/0/27,0/0/28,0/0/28"_s,
                       u"recorded=2"_s, u"repeated=04/05 5:9:12"_s, u"days=04/05 o--,04/06"_s};
    // The day left out is 4/2, the first with a reading, and not 4/1, which has only a medication
    // mark. Its 170/90 enters no mean or count, and its abc is not listed among the left-out
    // values, but its ○ still counts: three taken, two days recorded.
    QTest::newRow("first day with a reading left out")
        << Rows{row(u"2024/04/01"_s, u"FYA=○"_s), row(u"2024/04/02"_s, u"KA1H=170 KA1L=90 KY1H=abc FYA=○"_s),
                row(u"2024/04/03"_s, u"KA1H=120 KA1L=80 FYA=○"_s)}
        << true << QString() << QStringList{u"mdays=1"_s,    u"msys=120.0*"_s,
                                            u"mhigh=0"_s,    u"firstday=2024/04/02"_s,
                                            u"leftout=0"_s,  u"medication=3/0/25,0/0/28,0/0/28"_s,
                                            u"recorded=2"_s, u"days=04/01 o--,04/02* o--,04/03 o--"_s};
    // The same kind of rows without the option: (170 + 120) / 2 = 145.0, and the day of 170 counts
    // as high.
    QTest::newRow("first day kept when not asked")
        << Rows{row(u"2024/04/02"_s, u"KA1H=170 KA1L=90"_s), row(u"2024/04/03"_s, u"KA1H=120 KA1L=80"_s)} << false
        << QString() << QStringList{u"mdays=2"_s, u"msys=145.0*"_s, u"mhigh=1"_s, u"firstday="_s};
    // Either measure is enough: 4/1 counts by its 135 and 4/3 by its 85, while 134/84 does not.
    // The evenings are judged by the day's mean, so a single 135 in a mean of 134.5 does not
    // count. "Either" is then 4/1, 4/3 and 4/5.
    QTest::newRow("135 counts, 134 does not")
        << Rows{row(u"2024/04/01"_s, u"KA1H=135 KA1L=70"_s), row(u"2024/04/02"_s, u"KA1H=134 KA1L=84"_s),
                row(u"2024/04/03"_s, u"KA1H=120 KA1L=85"_s),
                row(u"2024/04/04"_s, u"KY1H=134 KY2H=135 KY1L=70 KY2L=70"_s),
                row(u"2024/04/05"_s, u"KY1H=135 KY2H=136 KY1L=84 KY2L=85"_s)}
        << false << QString() << QStringList{u"mhigh=2"_s, u"ehigh=1"_s, u"either=3"_s}; // 134.5 is below, 135.5 above
    // 4/1 to 4/4 count as recorded, the last by its weight alone. The empty 4/5 does not, and
    // neither does 4/6, whose only mark cannot be read; it still appears among the days, with a
    // question mark.
    QTest::newRow("medication over the days recorded")
        << Rows{row(u"2024/04/01"_s, u"KA1H=120 KA1L=80 FYA=○ FYH=○ FYY=×"_s),
                row(u"2024/04/02"_s, u"FYA=× FYY=○"_s),
                row(u"2024/04/03"_s, u"FYA=○ SJ2=○"_s),
                row(u"2024/04/04"_s, u"TG=60.0"_s),
                row(u"2024/04/05"_s),
                row(u"2024/04/06"_s, u"FYA=？"_s)}
        << false << QString()
        << QStringList{u"recorded=4"_s,
                       u"medication=2/1/24,1/0/27,1/1/26"_s,
                       u"unreadable=1,0,0"_s,
                       u"symptoms=0,1,0"_s,
                       u"weight=60.0*"_s,
                       u"days=04/01 oox,04/02 x-o,04/03 o--,04/04,04/06 ?--"_s,
                       u"reasons=04/06 服薬 朝 の記号 ？ は ○・× ではありません"_s};
    // The default target is 125/75. Mornings count on 4/1 by 125 and on 4/3 by 75; the evening
    // mean of 124.5/70 is below and 125.5/74.5 is not. No day reaches 135/85, so the two limits
    // are counted separately.
    QTest::newRow("the target: at it counts, below it does not")
        << Rows{row(u"2024/04/01"_s, u"KA1H=125 KA1L=70"_s), row(u"2024/04/02"_s, u"KA1H=124 KA1L=74"_s),
                row(u"2024/04/03"_s, u"KA1H=120 KA1L=75"_s),
                row(u"2024/04/04"_s, u"KY1H=124 KY2H=125 KY1L=70 KY2L=70"_s),
                row(u"2024/04/05"_s, u"KY1H=125 KY2H=126 KY1L=74 KY2L=75"_s)}
        << false << QString()
        << QStringList{u"mtarget=2"_s, u"etarget=1"_s, u"targeteither=3"_s, u"mhigh=0"_s, u"either=0"_s};
    // At 130/80 the mornings of 4/1 and 4/2 count by one measure each, and the evening of 4/3 by
    // its 136. That evening is also above 135, a limit the target does not move.
    QTest::newRow("the target as set: 130/80")
        << Rows{row(u"2024/04/01"_s, u"KA1H=130 KA1L=70 KY1H=129 KY1L=79"_s),
                row(u"2024/04/02"_s, u"KA1H=129 KA1L=80 KY1H=125 KY1L=75"_s),
                row(u"2024/04/03"_s, u"KA1H=129 KA1L=79 KY1H=136 KY1L=79"_s)}
        << false << u"130/80"_s << QStringList{u"mtarget=2"_s, u"etarget=1"_s, u"targeteither=3"_s, u"ehigh=1"_s};
    // The mean of all three mornings is set against the one evening: 401 / 3 - 120 = 13.7. Pairing
    // the days would use 4/1 alone and give 20. Without pulses the difference stays empty and not
    // zero.
    QTest::newRow("morning minus evening over the means, evenings missing")
        << Rows{row(u"2024/04/01"_s, u"KA1H=140 KA1L=90 KY1H=120 KY1L=80"_s),
                row(u"2024/04/02"_s, u"KA1H=130 KA1L=80"_s), row(u"2024/04/03"_s, u"KA1H=131 KA1L=81"_s)}
        << false << QString() << QStringList{u"msys=133.7*"_s, u"esys=120.0*"_s, u"diffsys=13.7*"_s, u"diffdia=3.7*"_s,
                                             u"diffpulse="_s,  u"mreadings=3"_s, u"ereadings=1"_s};
    QTest::newRow("morning minus evening: an evening above the morning is negative")
        << Rows{row(u"2024/04/01"_s, u"KA1H=120 KA1L=70 KY1H=125 KY1L=75"_s)} << false << QString()
        << QStringList{u"diffsys=-5.0*"_s, u"diffdia=-5.0*"_s};
    // The day counts as high, but the morning note needs an evening mean to set against it.
    QTest::newRow("no evening: no difference, no morning note")
        << Rows{row(u"2024/04/01"_s, u"KA1H=150 KA1L=95"_s)} << false << QString()
        << QStringList{u"diffsys="_s, u"morninghigh=0"_s, u"mhigh=1"_s};
    // (136 + 134) / 2 = 135.0 just reaches the limit, while the evenings' 132.0/84.0 stays under
    // both.
    QTest::newRow("morning note: the morning mean at 135, the evening below")
        << Rows{row(u"2024/04/01"_s, u"KA1H=136 KA1L=80 KY1H=130 KY1L=84"_s),
                row(u"2024/04/02"_s, u"KA1H=134 KA1L=80 KY1H=134 KY1L=84"_s)}
        << false << QString() << QStringList{u"msys=135.0*"_s, u"morninghigh=1"_s};
    // The systolic mean of 120 is far below its limit, so the diastolic 85 alone has to raise the
    // note.
    QTest::newRow("morning note: by the diastolic mean")
        << Rows{row(u"2024/04/01"_s, u"KA1H=120 KA1L=85 KY1H=120 KY1L=70"_s)} << false << QString()
        << QStringList{u"morninghigh=1"_s};
    QTest::newRow("no morning note: the morning below 135/85")
        << Rows{row(u"2024/04/01"_s, u"KA1H=134 KA1L=84 KY1H=120 KY1L=70"_s)} << false << QString()
        << QStringList{u"morninghigh=0"_s};
    // The evening's 85 reaches the limit too, so the pressure is not high in the morning only,
    // although the evening's systolic is 120.
    QTest::newRow("no morning note: the evening as high")
        << Rows{row(u"2024/04/01"_s, u"KA1H=150 KA1L=84 KY1H=120 KY1L=85"_s)} << false << QString()
        << QStringList{u"morninghigh=0"_s};

    // A reading enters only as a pair a body can have: high above low by
    // 10 to 150; a half alone, or beside a value left out, goes with it,
    // and so does its pulse.
    QTest::newRow("pairs no body has are left out whole")
        << Rows{row(u"2024/04/01"_s, u"KA1H=290 KA1L=22 KA1M=70 KA2H=130 KA2L=80"_s),
                row(u"2024/04/02"_s, u"KY1H=82 KY1L=128 KY2H=120 KY2L=115"_s),
                row(u"2024/04/03"_s, u"KA1H=13 KA1L=104"_s), row(u"2024/04/04"_s, u"KA1H=130 KY1L=80 KY1M=66"_s),
                row(u"2024/04/05"_s, u"KY1H=100 KY1L=90 KY2H=200 KY2L=50"_s)}
        << false << QString()
        << QStringList{
               u"mdays=1"_s,
               u"msys=130.0*"_s,
               u"mdia=80.0*"_s,
               u"mpulse="_s,
               u"mreadings=1"_s,
               u"msysmax=130.0"_s,
               u"mdiamin=80.0"_s,
               u"edays=1"_s,
               u"ereadings=2"_s,
               u"esys=150.0*"_s, // the gaps of 10 and 150 are a body's: (100 + 200) / 2
               u"edia=70.0*"_s,
               u"ediamax=70.0"_s,
               u"days=04/01,04/05"_s,
               u"leftout=6"_s,
               u"reasons=04/01 朝1回目 高 290 と 低 22 の差が 150 を超えています（朝1回目 脈数 70 も除きました）;"
               u"04/02 夕1回目 低 128 が 高 82 以上です;04/02 夕2回目 高 120 と 低 115 の差が 10 未満です;"
               u"04/03 朝1回目 高 の値 13 は 20〜300 の範囲外です（朝1回目 低 104 も除きました）;"
               u"04/04 朝1回目 低 が未記入のため 朝1回目 高 130 を除きました;"
               u"04/04 夕1回目 高 が未記入のため 夕1回目 低 80 を除きました（夕1回目 脈数 66 も除きました）"_s};
    // A pulse without a pressure gives a pulse mean but counts neither as a reading nor as a day
    // for the guidelines. The 310 is left out without touching the 72 beside it.
    QTest::newRow("a pulse alone counts on its own range")
        << Rows{row(u"2024/04/01"_s, u"KA1M=72 KA2M=310"_s)} << false << QString()
        << QStringList{u"mpulse=72.0*"_s, u"mreadings=0"_s, u"leftout=1"_s, u"adequacy=0d 0r 0s jsh0 esh0"_s};

    // A drug started on 4/4 after three days without: the days before it
    // counted apart, the means before and from it, the last seven days
    // and the weeks of a period longer than two.
    QTest::newRow("the treatment's start, the last week and the weeks")
        << Rows{row(u"2024/04/01"_s, u"KA1H=150 KA1L=95"_s),
                row(u"2024/04/02"_s, u"KA1H=150 KA1L=95 FYA=×"_s),
                row(u"2024/04/03"_s, u"KA1H=150 KA1L=95"_s),
                row(u"2024/04/04"_s, u"KA1H=140 KA1L=90 FYA=○"_s),
                row(u"2024/04/05"_s, u"KA1H=130 KA1L=80 FYA=○"_s),
                row(u"2024/04/24"_s, u"KA1H=120 KA1L=70 FYA=×"_s),
                row(u"2024/04/27"_s, u"KA1H=124 KA1L=76 KA2H=126 KA2L=78 KY1H=118 KY1L=72 FYA=○"_s)}
        << false << QString()
        << QStringList{u"start=04/04"_s, u"beforestart=3"_s,
                       // 28 days: 3 before, 3 ○, 1 ×, 21 blank.
                       u"medication=3/1/21,0/0/25,0/0/25"_s, u"before=04/01-04/03 m3/3 150.0/95.0 e0/0 /"_s,
                       // (140 + 130 + 120 + 125) / 4, (90 + 80 + 70 + 77) / 4
                       u"from=04/04-04/28 m4/5 128.8/79.3 e1/1 118.0/72.0"_s,
                       u"recent=04/22-04/28 m2/3 122.5/73.5 e1/1 118.0/72.0"_s,
                       // (3 x 150 + 140 + 130) / 5, (3 x 95 + 90 + 80) / 5
                       u"weeks=04/01-04/07 m5/5 144.0/91.0 e0/0 /;04/08-04/14 m0/0 / e0/0 /;"
                       u"04/15-04/21 m0/0 / e0/0 /;04/22-04/28 m2/3 122.5/73.5 e1/1 118.0/72.0"_s,
                       u"adequacy=7d 9r 7s jsh1 esh0"_s};
    // The earlier × has no pressure beside it, so there is nothing to compare with. No day is then
    // set apart as before the start, and the × stays counted as not taken.
    QTest::newRow("no start when the first ○ has no readings before it")
        << Rows{row(u"2024/04/01"_s, u"FYA=×"_s), row(u"2024/04/02"_s, u"KA1H=140 KA1L=90 FYA=○"_s)} << false
        << QString() << QStringList{u"start="_s, u"beforestart=0"_s, u"medication=1/1/26,0/0/28,0/0/28"_s};

    // Mornings of 120, 130 and 140 (135 and 145): deviation
    // sqrt((100 + 0 + 100) / 2) = 10, 7.69 % of 130; the evenings alike.
    const QString evenings = u" KY1H=120 KY1L=80 KY2H=120 KY2L=80"_s;
    // Three days of four readings make twelve, enough for ESH, while JSH asks for five days. The
    // pulse pressures are 130 - 80, 120 - 80 and 125 - 80.
    QTest::newRow("spread, pulse pressure and enough readings")
        << Rows{row(u"2024/04/01"_s, u"KA1H=120 KA1L=80 KA2H=120 KA2L=80"_s + evenings),
                row(u"2024/04/02"_s, u"KA1H=130 KA1L=80 KA2H=130 KA2L=80"_s + evenings),
                row(u"2024/04/03"_s, u"KA1H=135 KA1L=80 KA2H=145 KA2L=80"_s + evenings)}
        << false << QString()
        << QStringList{u"spread=10.00 7.69|0.00 0.00"_s, u"pp=50.0|40.0|45.0"_s, u"adequacy=3d 12r 0s jsh0 esh1"_s};
    // The last evening lacks its second reading: 4 + 4 + 3 = 11, one short of twelve, and one
    // occasion with a single reading.
    QTest::newRow("eleven readings are too few; one day has no spread")
        << Rows{row(u"2024/04/01"_s, u"KA1H=120 KA1L=80 KA2H=120 KA2L=80"_s + evenings),
                row(u"2024/04/02"_s, u"KA1H=130 KA1L=80 KA2H=130 KA2L=80"_s + evenings),
                row(u"2024/04/03"_s, u"KA1H=135 KA1L=80 KA2H=145 KA2L=80 KY1H=120 KY1L=80"_s)}
        << false << QString() << QStringList{u"adequacy=3d 11r 1s jsh0 esh0"_s};
    // A spread divides by the days less one, so a single day leaves it unset, while the pulse
    // pressure 120 - 80 is there.
    QTest::newRow("one day has no spread") << Rows{row(u"2024/04/01"_s, u"KA1H=120 KA1L=80"_s)} << false << QString()
                                           << QStringList{u"spread=|"_s, u"pp=40.0||"_s};
}

void TestDoctorFigures::figures()
{
    QFETCH(Rows, rows);
    QFETCH(bool, leaveOutFirstDay);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);

    // The result of read() is dereferenced at once, so a data row's target has to be one it can
    // read.
    const HomeTarget set = target.isEmpty() ? HomeTarget() : *HomeTarget::read(target);
    const QMap<QString, QString> got = named(DoctorFigures::compute(First, Last, leaveOutFirstDay, rows, set));
    for (const QString &pair : expected) {
        const QString name = pair.section(u'=', 0, 0);
        // value() gives an empty text for an unknown name, so without this check a mistyped name
        // would pass as "name=".
        QVERIFY2(got.contains(name), qPrintable(name));
        // Comparing the whole pair puts the figure's name into the failure message.
        QCOMPARE(name + u'=' + got.value(name), pair);
    }
}

void TestDoctorFigures::verdicts_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("conclusion"); // the first two notes
    QTest::addColumn<bool>("morningBold"); // the morning systolic mean

    // Below both 135/85 and the target 125/75, so only the mornings decide in the rows that use
    // it.
    const QString evening = u" KY1H=120 KY1L=70"_s;
    // The means are 145.5/91.0 and 141.0/89.0. With both occasions high the verdict names both,
    // and the early-morning wording is not used.
    QTest::newRow("both at or above")
        << daily({u"KA1H=145 KA1L=91 KY1H=141 KY1L=89"_s, u"KA1H=146 KA1L=91 KY1H=141 KY1L=89"_s})
        << QStringList{u"朝・夕とも平均が135/85以上です"_s, u"目標 125/75 未満: 朝 未達成 / 夕 未達成"_s} << true;
    // Nine mornings of 135 and one of 134.5: 1349.5 / 10 = 134.95, printed
    // 135.0, which is at the threshold.
    QStringList nearly(9, u"KA1H=135 KA1L=80"_s + evening);
    nearly << u"KA1H=134 KA1L=80 KA2H=135 KA2L=80"_s + evening;
    QTest::newRow("a morning of 134.95 is printed 135.0 and reaches")
        << daily(nearly)
        << QStringList{u"早朝高血圧の疑い（朝の平均が135/85以上）"_s, u"目標 125/75 未満: 朝 未達成 / 夕 達成"_s}
        << true;
    // 130 is below 135, so the 85 decides. The morning's 120 is below the target's 125, so its
    // systolic mean is not bold.
    QTest::newRow("the evening only, by the diastolic")
        << daily({u"KA1H=120 KA1L=70 KY1H=130 KY1L=85"_s})
        << QStringList{u"夕の平均が135/85以上です"_s, u"目標 125/75 未満: 朝 達成 / 夕 未達成"_s} << false;
    // 124/74 is one below the target on both measures.
    QTest::newRow("neither") << daily({u"KA1H=124 KA1L=74"_s + evening})
                             << QStringList{u"朝・夕とも平均は135/85未満です"_s,
                                            u"目標 125/75 未満: 朝 達成 / 夕 達成"_s}
                             << false;
    // The morning is high, but with no evening to compare the wording says so and raises no
    // suspicion of early-morning hypertension.
    QTest::newRow("mornings only") << daily({u"KA1H=150 KA1L=80"_s})
                                   << QStringList{u"朝の平均が135/85以上です（夕の記録なし）"_s,
                                                  u"目標 125/75 未満: 朝 未達成 / 夕 記録なし"_s}
                                   << true;
    QTest::newRow("evenings only, below")
        << daily({u"KY1H=120 KY1L=70"_s})
        << QStringList{u"夕の平均は135/85未満です（朝の記録なし）"_s, u"目標 125/75 未満: 朝 記録なし / 夕 達成"_s}
        << false;
    // The verdict and target lines are missing altogether, so the line about the guidelines comes
    // first.
    QTest::newRow("no readings: no conclusion")
        << daily({u"FYA=○"_s})
        << QStringList{u"測定 0日 0回: JSH（5日以上）不足、ESH（3日以上・12回以上、1機会2回）不足。"
                       u"1回だけの機会 0回"_s}
        << false;
}

// The conclusion and the target's line, each decided on the means as
// printed, and the bold a mean at the limit carries.
void TestDoctorFigures::verdicts()
{
    QFETCH(Rows, rows);
    QFETCH(QStringList, conclusion);
    QFETCH(bool, morningBold);
    const SummaryTable table = SummaryTable::of(DoctorFigures::compute(First, Last, false, rows));
    // Only as many notes as the row expects are compared; those after them belong to other tests.
    QCOMPARE(table.notes.mid(0, conclusion.size()), conclusion);
    // Row 1 is the systolic mean and column 1 the morning, as column 0 holds the labels.
    QCOMPARE(table.isBold(1, 1), morningBold);
}

void TestDoctorFigures::noPeriod_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<bool>("hasPeriod");
    // An end before the start is no period at all; the dates are not swapped.
    QTest::newRow("end before start") << QDate(2024, 4, 2) << QDate(2024, 4, 1) << false;
    QTest::newRow("no start") << QDate() << QDate(2024, 4, 1) << false;
    // Start and end both count, so the same date twice is a period of one day.
    QTest::newRow("one day") << QDate(2024, 4, 1) << QDate(2024, 4, 1) << true;
}

void TestDoctorFigures::noPeriod()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(bool, hasPeriod);
    // The one record lies on 4/1, inside the last row's period, where it gives exactly one day.
    const DoctorFigures f = DoctorFigures::compute(first, last, false, {row(u"2024/04/01"_s, u"KA1H=130 KA1L=80"_s)});
    QCOMPARE(f.hasPeriod, hasPeriod);
    QCOMPARE(f.days.size(), hasPeriod ? 1 : 0);
    const SummaryTable table = SummaryTable::of(f);
    // Compared as two flags, so the text has to appear without a period and be absent with one.
    QCOMPARE(table.rows.first().first() == u"期間がありません"_s, !hasPeriod);
}

void TestDoctorFigures::fiveDaysNeedNoNote()
{
    Rows rows;
    for (int day = 1; day <= 5; ++day)
        rows << row(QStringLiteral("2024/04/%1").arg(day, 2, 10, QLatin1Char('0')),
                    u"KA1H=130 KA1L=80 KY1H=125 KY1L=75"_s);
    DoctorFigures f = DoctorFigures::compute(First, Last, false, rows);
    QCOMPARE(f.occasions[Morning].means[Systolic].days, 5);
    QVERIFY(!f.occasions[Morning].means[Systolic].fewDays());
    // Leaving out the first day brings the count from five to four, which is where the mark
    // begins; the combined mean takes it over as well.
    f = DoctorFigures::compute(First, Last, true, rows);
    QCOMPARE(f.occasions[Morning].means[Systolic].days, 4);
    QVERIFY(f.occasions[Morning].means[Systolic].fewDays());
    QVERIFY(f.combined[Systolic].fewDays());
}

// Four weeks with known values: the morning readings 128 and 132 on even
// days, 140 and 136 on odd days; evenings 120 alone; medication every
// morning but the last week's three days; one typo.
void TestDoctorFigures::summaryTableOfFourWeeks()
{
    Rows rows;
    for (int day = 1; day <= 28; ++day) {
        const QString date = QStringLiteral("2024/04/%1").arg(day, 2, 10, QLatin1Char('0'));
        // An odd day's morning is (140 + 136) / 2 = 138 over (86 + 84) / 2 = 85; an even day's is
        // 130 over 81.
        const bool odd = day % 2;
        QString columns = odd ? u"KA1H=140 KA1L=86 KA2H=136 KA2L=84"_s : u"KA1H=128 KA1L=80 KA2H=132 KA2L=82"_s;
        // No morning has a pulse, so the morning pulse and the average of both have to print as a
        // dash.
        columns += u" KY1H=120 KY1L=76 KY1M=66 TG=60.5"_s;
        // 4/22 to 4/24 are marked ×, which leaves 25 days of ○ and no blank ones.
        columns += day >= 22 && day <= 24 ? u" FYA=×"_s : u" FYA=○"_s;
        // The typo is in the second evening reading; the first still counts, so the evenings stay
        // at 28 readings and one value is listed as left out.
        if (day == 10)
            columns += u" KY2H=140138"_s;
        rows << row(date, columns);
    }
    const SummaryTable table = SummaryTable::of(DoctorFigures::compute(First, Last, false, rows));
    QCOMPARE(table.titles, (QStringList{QString(), u"朝"_s, u"夕"_s, u"朝夕平均"_s}));
    // The rows are compared in order and by length: some end after the last cell they use, while
    // others carry empty cells.
    const QList<QStringList> expected = {
        {u"測定日数と回数"_s, u"28日 56回"_s, u"28日 28回"_s, QString()},
        // Mornings: 138 and 85 on 14 days, 130 and 81 on 14: 134.0 and 83.0.
        {u"収縮期 平均"_s, u"134.0"_s, u"120.0"_s, u"127.0"_s},
        {u"拡張期 平均"_s, u"83.0"_s, u"76.0"_s, u"79.5"_s},
        {u"脈拍 平均"_s, u"－"_s, u"66.0"_s, u"－"_s},
        {u"朝−夕（平均の差）"_s, u"収縮期 +14.0 / 拡張期 +7.0"_s},
        {u"収縮期 日平均の最高/最低"_s, u"138.0 / 130.0"_s, u"120.0 / 120.0"_s, QString()},
        {u"拡張期 日平均の最高/最低"_s, u"85.0 / 81.0"_s, u"76.0 / 76.0"_s, QString()},
        {u"脈拍 日平均の最高/最低"_s, u"－ / －"_s, u"66.0 / 66.0"_s, QString()},
        // Every evening's 76 is at the target's 75.
        {u"目標 125/75 以上の日数"_s, u"28日"_s, u"28日"_s, u"朝または夕 28日"_s},
        {u"135/85 以上の日数"_s, u"14日"_s, u"0日"_s, u"朝または夕 14日"_s},
        {u"体重 平均"_s, u"60.5"_s, QString(), QString()},
        {u"服薬 朝"_s, u"○ 25日 / × 3日 / 未記入 0日（期間 28日）"_s},
        {u"服薬 昼"_s, u"記録なし"_s},
        {u"服薬 夜"_s, u"記録なし"_s},
        {u"足がむくんだ"_s, u"0日"_s, QString(), QString()},
        {u"息苦しさが悪化した"_s, u"0日"_s, QString(), QString()},
        {u"脈が急に速く(遅く)なった"_s, u"0日"_s, QString(), QString()},
        // 134.0 - 83.0, 120.0 - 76.0, 127.0 - 79.5.
        {u"脈圧 平均"_s, u"51.0"_s, u"44.0"_s, u"47.5"_s},
        // Mornings 138 and 130, fourteen each: squares 28 x 16 over 27
        // days, sqrt(16.593) = 4.073, 3.04 % of 134.
        {u"収縮期 標準偏差（変動係数）"_s, u"4.1（3.0%）"_s, u"0.0（0.0%）"_s, QString()},
    };
    QCOMPARE(table.rows, expected);
    // 56 morning and 28 evening readings make 84. The evenings, with one reading each, are the 28
    // single occasions.
    QCOMPARE(
        table.notes,
        (QStringList{u"朝・夕とも平均は135/85未満です"_s, u"目標 125/75 未満: 朝 未達成 / 夕 未達成"_s,
                     u"測定 28日 84回: JSH（5日以上）満たす、ESH（3日以上・12回以上、1機会2回）満たす。"
                     u"1回だけの機会 28回"_s,
                     u"計算から除いた値 1 件（血圧・脈拍 20〜300、高と低の差 10〜150、体重 10〜300、記号は ○・×）"_s,
                     u"  2024/04/10 夕2回目 高 の値 140138 は 20〜300 の範囲外です"_s}));
    // The means at or above the target 125/75: the morning's, the
    // evening's 76.0 and the combined.
    QCOMPARE(table.bold, (Cells{{1, 1}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
    // 4/22 to 4/28 beside the period: three odd days (138/85), four even
    // (130/81), 934 / 7 = 133.43 and 579 / 7 = 82.71; all at the target.
    QCOMPARE(table.stretches.names, (QStringList{u"期間"_s, u"直近7日"_s}));
    QCOMPARE(table.stretches.dates, (QStringList{u"4/1〜4/28"_s, u"4/22〜4/28"_s}));
    // The last week's mornings are 934 / 7 = 133.4 and 579 / 7 = 82.7, from seven days with two
    // readings each.
    QCOMPARE(table.stretches.rows,
             (QList<QStringList>{{u"朝 平均"_s, u"134.0/83.0"_s, u"133.4/82.7"_s},
                                 {u"夕 平均"_s, u"120.0/76.0"_s, u"120.0/76.0"_s},
                                 {u"朝 日数と回数"_s, u"28日 56回"_s, u"7日 14回"_s},
                                 {u"夕 日数と回数"_s, u"28日 28回"_s, u"7日 7回"_s}}));
    // Each pair is a row and a column, with the labels in column 0. The evenings are bold by their
    // 76.0 against the target's 75, although 120.0 is below 125.
    QCOMPARE(table.stretches.bold, (Cells{{0, 1}, {1, 1}, {0, 2}, {1, 2}}));
    QCOMPARE(table.boldNotes, 2);
    // Weeks from 4/1: four odd days (138/85) and three even (130/81) in
    // the first and third, 942 / 7 and 583 / 7; the other way round in the
    // second and fourth, 934 / 7 and 579 / 7.
    QCOMPARE(table.weeks,
             (QList<QStringList>{{u"4/1〜4/7"_s, u"134.6/83.3"_s, u"120.0/76.0"_s},
                                 {u"4/8〜4/14"_s, u"133.4/82.7"_s, u"120.0/76.0"_s},
                                 {u"4/15〜4/21"_s, u"134.6/83.3"_s, u"120.0/76.0"_s},
                                 {u"4/22〜4/28"_s, u"133.4/82.7"_s, u"120.0/76.0"_s}}));
}

// The notes a doctor reads under the table: the verdict, the target, the
// readings against the guidelines, the values left out (six, then how
// many more), a date stored twice and the first day left out.
void TestDoctorFigures::summaryNotes()
{
    // With the first day left out, the means rest on 4/2 alone: 140/90 and 125/70, whose 125 is at
    // the target. The date's second record, number 20, holds half a pair but is dropped as a
    // whole, so it does not add to the left-out values.
    Rows rows{row(u"2024/04/01"_s, u"CNT=3 KA1H=150 KA1L=70 KY1H=120 KY1L=70"_s),
              row(u"2024/04/02"_s, u"CNT=4 KA1H=140 KA1L=90 KY1H=125 KY1L=70"_s),
              row(u"2024/04/02"_s, u"CNT=20 KA1H=100"_s)};
    // Twelve days, 4/3 to 4/14, each with a low value that is no number. The 150 goes out with it,
    // so no reading is left, and each day gives one entry.
    for (int day = 3; day <= 14; ++day)
        rows << row(QStringLiteral("2024/04/%1").arg(day, 2, 10, QLatin1Char('0')), u"KA1H=150 KA1L=x"_s);
    const SummaryTable table = SummaryTable::of(DoctorFigures::compute(First, Last, true, rows));
    QCOMPARE(table.notes.mid(0, 3),
             (QStringList{u"早朝高血圧の疑い（朝の平均が135/85以上）"_s, u"目標 125/75 未満: 朝 未達成 / 夕 未達成"_s,
                          u"測定 1日 2回: JSH（5日以上）不足、ESH（3日以上・12回以上、1機会2回）不足。"
                          u"1回だけの機会 2回"_s}));
    QVERIFY(table.notes.at(3).startsWith(u"計算から除いた値 12 件"_s));
    // Entries 4 to 9 are the days 4/3 to 4/8, the first six of the twelve; the note after them has
    // to count the other six.
    QCOMPARE(table.notes.at(4),
             u"  2024/04/03 朝1回目 低 の値 x は数値ではありません（朝1回目 高 150 も除きました）"_s);
    QCOMPARE(table.notes.at(9),
             u"  2024/04/08 朝1回目 低 の値 x は数値ではありません（朝1回目 高 150 も除きました）"_s);
    QCOMPARE(table.notes.at(10), u"  ほか 6 件"_s);
    QCOMPARE(table.notes.at(11), u"2024/04/02 は 2 件記録されています: 記録番号 4 を使い、20 は除きました"_s);
    QCOMPARE(table.notes.at(12), u"初日 2024/04/01 は表とグラフに示し（＊）、平均と日数には含めていません"_s);
    // The day left out is also named in the table itself, so the rows show it without the notes.
    QVERIFY(table.rows.contains(QStringList{u"除いた初日"_s, u"2024/04/01（平均と日数に含めない）"_s}));
}

void TestDoctorFigures::stretchColumns_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QList<QStringList>>("cells"); // the means, then the days and readings
    QTest::addColumn<Cells>("bold"); // at the target 135/85

    const QStringList names{u"朝 平均"_s, u"夕 平均"_s, u"朝 日数と回数"_s, u"夕 日数と回数"_s};
    // Puts the label in front of each row of values, so a case lists only its numbers, in the
    // order of the four names.
    auto table = [&names](const QList<QStringList> &values) {
        QList<QStringList> out;
        for (qsizetype r = 0; r < values.size(); ++r)
            out << (QStringList{names.at(r)} + values.at(r));
        return out;
    };

    // A first week of 150/95 mornings and 140/88 evenings, a second of
    // mornings 130/80 and 127/79 (128.5/79.5) and evenings 121/75, 4/12's
    // evening not taken. Mornings: (7 x 150 + 7 x 128.5) / 14 = 139.25,
    // (7 x 95 + 7 x 79.5) / 14 = 87.25; evenings: (7 x 140 + 6 x 121) / 13
    // = 131.23, (7 x 88 + 6 x 75) / 13 = 82.0.
    QStringList lower(7, u"KA1H=150 KA1L=95 KY1H=140 KY1L=88"_s);
    // 4/12 has no evening, so the evenings cover 13 days in the period and 6 in the last week, and
    // a plain average of the two weeks would be wrong.
    for (int d = 8; d <= 14; ++d)
        lower << u"KA1H=130 KA1L=80 KA2H=127 KA2L=79"_s + (d == 12 ? QString() : u" KY1H=121 KY1L=75"_s);
    // Only the period's morning, 139.3/87.3, reaches 135/85; the last week's 128.5/79.5 and both
    // evening means stay below, so one cell is bold. The mornings have 7 + 14 = 21 readings.
    QTest::newRow("the last week lower than the period")
        << daily(lower) << 14 << QStringList{u"期間"_s, u"直近7日"_s} << QStringList{u"4/1〜4/14"_s, u"4/8〜4/14"_s}
        << table({{u"139.3/87.3"_s, u"128.5/79.5"_s},
                  {u"131.2/82.0"_s, u"121.0/75.0"_s},
                  {u"14日 21回"_s, u"7日 14回"_s},
                  {u"13日 13回"_s, u"6日 6回"_s}})
        << Cells{{0, 1}};

    // Five mornings of 150/90, then a drug and five of 132/84. The last
    // seven days, 4/4 to 4/10: (2 x 150 + 5 x 132) / 7 = 137.14,
    // (2 x 90 + 5 x 84) / 7 = 85.71.
    QStringList treated(5, u"KA1H=150 KA1L=90"_s);
    // The first ○ is on 4/6 with five days of readings before it, so the treatment splits the ten
    // days into two stretches of five.
    treated << QStringList(5, u"KA1H=132 KA1L=84 FYA=○"_s);
    // The last seven days reach back over the start and still hold two of the high mornings, so
    // they are bold, while the stretch from the start at 132.0/84.0 is not.
    QTest::newRow("a treatment started") << daily(treated) << 10
                                         << QStringList{u"期間"_s, u"直近7日"_s, u"開始前"_s, u"開始後"_s}
                                         << QStringList{u"4/1〜4/10"_s, u"4/4〜4/10"_s, u"4/1〜4/5"_s, u"4/6〜4/10"_s}
                                         << table({{u"141.0/87.0"_s, u"137.1/85.7"_s, u"150.0/90.0"_s, u"132.0/84.0"_s},
                                                   {u"－"_s, u"－"_s, u"－"_s, u"－"_s},
                                                   {u"10日 10回"_s, u"7日 7回"_s, u"5日 5回"_s, u"5日 5回"_s},
                                                   {u"0日 0回"_s, u"0日 0回"_s, u"0日 0回"_s, u"0日 0回"_s}})
                                         << Cells{{0, 1}, {0, 2}, {0, 3}};

    // The last seven days would be the period itself, so there is no column to compare, and the
    // period's own column goes too.
    QTest::newRow("a week: nothing beside the period")
        << daily(QStringList(7, u"KA1H=150 KA1L=90"_s)) << 7 << QStringList() << QStringList() << QList<QStringList>()
        << Cells();
    // The start on the second day still gives two stretches, 150/90 before and 140/80 from it; the
    // second is bold by its systolic mean alone.
    QTest::newRow("a week with a treatment: before and from it, no last week")
        << daily({u"KA1H=150 KA1L=90"_s, u"KA1H=140 KA1L=80 FYA=○"_s}) << 7
        << QStringList{u"期間"_s, u"開始前"_s, u"開始後"_s} << QStringList{u"4/1〜4/7"_s, u"4/1〜4/1"_s, u"4/2〜4/7"_s}
        << table({{u"145.0/85.0"_s, u"150.0/90.0"_s, u"140.0/80.0"_s},
                  {u"－"_s, u"－"_s, u"－"_s},
                  {u"2日 2回"_s, u"1日 1回"_s, u"1日 1回"_s},
                  {u"0日 0回"_s, u"0日 0回"_s, u"0日 0回"_s}})
        << Cells{{0, 1}, {0, 2}, {0, 3}};
}

// The period beside its last seven days and the treatment's stretches,
// each mean worked out by hand.
void TestDoctorFigures::stretchColumns()
{
    QFETCH(Rows, rows);
    QFETCH(int, days);
    QFETCH(QStringList, names);
    QFETCH(QStringList, dates);
    QFETCH(QList<QStringList>, cells);
    QFETCH(Cells, bold);
    // Both ends count, so 14 days end on First plus 13, which is 4/14. The target is given as
    // 135/85 and not left at the default, which moves the bold marks.
    const SummaryTable table =
        SummaryTable::of(DoctorFigures::compute(First, First.addDays(days - 1), false, rows, HomeTarget{135, 85}));
    QCOMPARE(table.stretches.names, names);
    QCOMPARE(table.stretches.dates, dates);
    QCOMPARE(table.stretches.rows, cells);
    QCOMPARE(table.stretches.bold, bold);
    // The figures' table keeps no stretch of its own.
    for (const QStringList &row : table.rows)
        QVERIFY2(!row.first().contains(u"直近"_s) && !row.first().contains(u"開始"_s), qPrintable(row.first()));
}

void TestDoctorFigures::weeks_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("weeks"); // first-last
    // Fourteen days are the longest period without weeks; one more day gives all three, the last
    // one cut off at the period's end.
    QTest::newRow("two weeks: none") << 14 << QStringList();
    QTest::newRow("fifteen days: the last week one day")
        << 15 << QStringList{u"04/01-04/07"_s, u"04/08-04/14"_s, u"04/15-04/15"_s};
}

void TestDoctorFigures::weeks()
{
    QFETCH(int, days);
    QFETCH(QStringList, weeks);
    QStringList got;
    // The weeks follow from the dates alone, so no rows are needed. The loop binds to a data
    // member of the returned object, which keeps the whole object alive until the loop ends.
    for (const StretchFigures &week : DoctorFigures::compute(First, First.addDays(days - 1), false, {}).weeks)
        got << week.first.toString(u"MM/dd"_s) + u'-' + week.last.toString(u"MM/dd"_s);
    QCOMPARE(got, weeks);
}

void TestDoctorFigures::dateLabels_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("labels");
    // Seven days are few enough for a label each. Only the first carries the year.
    QTest::newRow("a week: every day") << QDate(
        2024, 4, 1) << 7 << QStringList{u"2024/4/1"_s, u"4/2"_s, u"4/3"_s, u"4/4"_s, u"4/5"_s, u"4/6"_s, u"4/7"_s};
    // The labels are seven days apart. The year comes back at 2025/1/3, the first label in the new
    // year, and is left off again after it.
    QTest::newRow("four weeks over the new year: weekly, the year where it changes")
        << QDate(2024, 12, 20) << 28 << QStringList{u"2024/12/20"_s, u"12/27"_s, u"2025/1/3"_s, u"1/10"_s};
    // The step is 91 days, thirteen whole weeks, so the labels drift off the months' first days:
    // 1/1, 4/2, 7/2. 2024 has 366 days, and the ninth label, 8 x 91 = 728 days on, is 12/29. 12/31
    // still belongs to 2023, so the year appears one label later.
    QTest::newRow("two years: every quarter")
        << QDate(2023, 1, 1) << 731 << QStringList{u"2023/1/1"_s,  u"4/2"_s,  u"7/2"_s,  u"10/1"_s, u"12/31"_s,
                                                   u"2024/3/31"_s, u"6/30"_s, u"9/29"_s, u"12/29"_s};
}

void TestDoctorFigures::dateLabels()
{
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(QStringList, labels);
    // No rows are passed, since the labels depend only on the period.
    const DoctorFigures f = DoctorFigures::compute(first, first.addDays(days - 1), false, {});
    QStringList got;
    for (const auto &[day, label] : f.dateLabels())
        got << label;
    QCOMPARE(got, labels);
}

QTEST_GUILESS_MAIN(TestDoctorFigures)
#include "tst_doctorfigures.moc"
