/*
 * Turns computed figures into finished Japanese text: table rows, side-by-side stretches, weekly
 * means and notes, ready to be laid out without further calculation. SummaryTable::of() drives it
 * and fills one table from top to bottom, while the small helpers before it each word one kind of
 * cell or note. A figure that is not set becomes a dash, so its cell keeps its place. Bold is held
 * apart from the texts as row and column pairs, read from the list sizes just before a cell is
 * added, so the order of the appends matters.
 */
#include "doctor/SummaryTable.h"

#include "doctor/DoctorFigures.h"
#include "entry/steppers/Clock.h"
#include "store/RecordFields.h"

#include <algorithm>
#include <array>

namespace {

// The number of days is written out in this text, while DayMean::fewDays() decides when it is
// shown, so a change to that limit needs a change here too. The cells and fewDaysNote() share the
// constant and so cannot drift apart.
constexpr char16_t FewDays[] = u"（5日未満）";

QString days(int count)
{
    return QStringLiteral("%1日").arg(count);
}

// A mean with the note a doctor needs when it rests on too few days.
QString meanText(const DayMean &mean)
{
    // An unset mean returns the bare dash before fewDays() is asked, so an empty cell carries no
    // remark about its days.
    if (!mean.mean.isSet())
        return QStringLiteral("－");
    return mean.fewDays() ? mean.mean.text() + QString::fromUtf16(FewDays) : mean.mean.text();
}

// A difference with its sign.
QString differenceText(const DayMean &mean)
{
    if (!mean.mean.isSet())
        return QStringLiteral("－");
    // Only a difference above zero is given a sign here; zero and negative ones appear as text()
    // writes them.
    return mean.mean.tenths() > 0 ? QStringLiteral("+") + mean.mean.text() : mean.mean.text();
}

QString valueText(const Fraction &value)
{
    return value.isSet() ? value.text() : QStringLiteral("－");
}

QString highestLowest(const OccasionFigures &occasion, int measure)
{
    // Each half falls back to the dash by itself, so an occasion without values reads as two
    // dashes around the slash.
    return valueText(occasion.highest[size_t(measure)]) + QStringLiteral(" / ")
        + valueText(occasion.lowest[size_t(measure)]);
}

QString eitherText(int count)
{
    // The combined column counts days on which either occasion qualified. That need not be the sum
    // of the two cells beside it, so the count carries its own words.
    return QStringLiteral("朝または夕 %1日").arg(count);
}

// Every day of the period in one of the counts, the period said.
QString markCounts(const MarkCounts &counts, qint64 periodDays)
{
    if (!counts.recorded())
        return QStringLiteral("記録なし");
    // These three counts are shown even at zero, the two below only when there is something to
    // count. With 20 taken, 3 not taken, 5 blank and 2 before the start, the text lists 20, 3, 5
    // and 2 and closes with the period of 30 days.
    QString text =
        QStringLiteral("○ %1日 / × %2日 / 未記入 %3日").arg(counts.taken).arg(counts.notTaken).arg(counts.blank);
    if (counts.unreadable)
        text += QStringLiteral(" / 読めない記号 %1日").arg(counts.unreadable);
    if (counts.beforeStart)
        text += QStringLiteral(" / 開始前 %1日").arg(counts.beforeStart);
    return text + QStringLiteral("（期間 %1日）").arg(periodDays);
}

const char16_t *const MeasureNames[MeasureCount] = {u"収縮期", u"拡張期", u"脈拍"};

// The values left out, one to a line with the reason, the first few.
QStringList leftOutNotes(const QList<LeftOutValue> &values)
{
    constexpr int Listed = 6;
    const PlausibleRange reading = *RecordFields::plausibleRange(RecordField::Kind::Reading);
    const PlausibleRange weight = *RecordFields::plausibleRange(RecordField::Kind::Weight);
    // The limits are read from RecordFields rather than typed into the sentence, so the note
    // follows them when they change. Each arg() fills the lowest-numbered placeholder left, so the
    // calls must stay in this order. With nothing left out, this line still appears, with a count
    // of 0.
    QStringList notes{
        QStringLiteral("計算から除いた値 %1 件（血圧・脈拍 %2〜%3、高と低の差 %4〜%5、体重 %6〜%7、記号は ○・×）")
            .arg(values.size())
            .arg(reading.min)
            .arg(reading.max)
            .arg(RecordFields::PairGapMin)
            .arg(RecordFields::PairGapMax)
            .arg(weight.min)
            .arg(weight.max)};
    // The date and the reason go into one arg() call, which replaces both at once; a percent sign
    // with a digit inside a reason is then not taken for a placeholder.
    for (qsizetype i = 0; i < values.size() && i < Listed; ++i)
        notes << QStringLiteral("  %1 %2").arg(Clock::dateText(values.at(i).date), values.at(i).reason);
    // Eight values give the heading, six listed lines and a last line saying that 2 more exist;
    // exactly six give no such line.
    if (values.size() > Listed)
        notes << QStringLiteral("  ほか %1 件").arg(values.size() - Listed);
    return notes;
}

QString threshold()
{
    return DoctorFigures::Threshold.text();
}

// The conclusion over the occasion means as printed.
QString verdict(const DoctorFigures &f)
{
    const bool morning = f.meanReaches(Morning, DoctorFigures::Threshold);
    const bool evening = f.meanReaches(Evening, DoctorFigures::Threshold);
    // The case with both occasions measured returns on every path, so the two cases below it are
    // reached only when at least one occasion has no record, and their texts can say so.
    if (f.measured(Morning) && f.measured(Evening)) {
        if (morning && evening)
            return QStringLiteral("朝・夕とも平均が%1以上です").arg(threshold());
        if (morning)
            return QStringLiteral("早朝高血圧の疑い（朝の平均が%1以上）").arg(threshold());
        if (evening)
            return QStringLiteral("夕の平均が%1以上です").arg(threshold());
        return QStringLiteral("朝・夕とも平均は%1未満です").arg(threshold());
    }
    if (f.measured(Morning)) {
        return (morning ? QStringLiteral("朝の平均が%1以上です（夕の記録なし）")
                        : QStringLiteral("朝の平均は%1未満です（夕の記録なし）"))
            .arg(threshold());
    }
    if (f.measured(Evening)) {
        return (evening ? QStringLiteral("夕の平均が%1以上です（朝の記録なし）")
                        : QStringLiteral("夕の平均は%1未満です（朝の記録なし）"))
            .arg(threshold());
    }
    // Nothing was measured on either occasion. The empty string tells of() to leave out the
    // conclusion and the target line together.
    return QString();
}

QString targetLine(const DoctorFigures &f)
{
    // The target is a limit to stay under, so a mean that reaches it counts as not achieved. An
    // occasion without measurements is reported as having no record instead of passing as
    // achieved.
    auto reached = [&f](Occasion occasion) {
        if (!f.measured(occasion))
            return QStringLiteral("記録なし");
        return f.meanReaches(occasion, f.target) ? QStringLiteral("未達成") : QStringLiteral("達成");
    };
    return QStringLiteral("目標 %1 未満: 朝 %2 / 夕 %3").arg(f.target.text(), reached(Morning), reached(Evening));
}

// The measuring days and readings against the guidelines' minimums.
QString adequacy(const DoctorFigures &f)
{
    auto met = [](bool enough) { return enough ? QStringLiteral("満たす") : QStringLiteral("不足"); };
    // The minimums come from the same class that judges them, and the sentence states each beside
    // its verdict. The eight placeholders are filled in number order, so a new one in the middle
    // means moving the calls as well.
    return QStringLiteral(
               "測定 %1日 %2回: JSH（%3日以上）%4、ESH（%5日以上・%6回以上、1機会2回）%7。1回だけの機会 %8回")
        .arg(f.measuringDays)
        .arg(f.readings)
        .arg(DayMean::EnoughDays)
        .arg(met(f.jshEnough()))
        .arg(DoctorFigures::EshDays)
        .arg(DoctorFigures::EshReadings)
        .arg(met(f.eshEnough()))
        .arg(f.singleReadings);
}

QString spreadText(const Spread &spread)
{
    if (!spread.isSet())
        return QStringLiteral("－");
    // The percent sign after the second placeholder has no digit behind it, so arg() leaves it as
    // text: a deviation of 8.4 and a variation of 6.2 become 8.4（6.2%）.
    return QStringLiteral("%1（%2%）")
        .arg(QString::number(spread.deviation, 'f', 1), QString::number(spread.variation, 'f', 1));
}

QString shortDate(const QDate &date)
{
    // Month and day without the year: 3 April becomes 4/3.
    return date.toString(QStringLiteral("M/d"));
}

// A stretch as a column: each occasion's means, bold at the limit, then
// its days and readings.
void stretchColumn(StretchColumns &columns, const QString &name, const StretchFigures &stretch, const HomeTarget &limit)
{
    const char16_t *const occasionNames[OccasionCount] = {u"朝", u"夕"};
    // The first stretch also creates the rows, with their names in cell 0. With two occasions,
    // rows 0 and 1 hold the means and rows 2 and 3 the days and readings, which is why the loop
    // below writes to o and to OccasionCount + o.
    if (columns.rows.isEmpty()) {
        for (const char16_t *occasion : occasionNames)
            columns.rows << QStringList{QString::fromUtf16(occasion) + QStringLiteral(" 平均")};
        for (const char16_t *occasion : occasionNames)
            columns.rows << QStringList{QString::fromUtf16(occasion) + QStringLiteral(" 日数と回数")};
    }
    columns.names << name;
    columns.dates << QStringLiteral("%1〜%2").arg(shortDate(stretch.first), shortDate(stretch.last));
    for (qsizetype o = 0; o < OccasionCount; ++o) {
        const StretchOccasion &occasion = stretch.occasions[size_t(o)];
        QStringList &means = columns.rows[o];
        // Either pressure at its limit makes the whole cell bold, since both share one text. The
        // size is read before the cell is appended and so is the column the cell will get: 1 for
        // the first stretch, after the row's name.
        if (occasion.systolic.mean.atLeast(limit.systolic) || occasion.diastolic.mean.atLeast(limit.diastolic))
            columns.bold.append({o, means.size()});
        means << (occasion.days ? occasion.systolic.mean.text() + QStringLiteral("/") + occasion.diastolic.mean.text()
                                : QStringLiteral("－"));
        columns.rows[OccasionCount + o] << QStringLiteral("%1日 %2回").arg(occasion.days).arg(occasion.readings);
    }
}

// The period beside the stretches within it, when there is one.
StretchColumns stretchColumns(const DoctorFigures &f, const HomeTarget &limit)
{
    StretchColumns columns;
    // A period no longer than RecentDays would only be repeated by its own last days, so it gets
    // that column only when longer. If there is no treatment start either, the result stays empty,
    // as there is nothing to compare.
    const bool recent = f.periodDays() > DoctorFigures::RecentDays;
    if (!recent && !f.treatmentStart.isValid())
        return columns;
    stretchColumn(columns, QStringLiteral("期間"), f.period, limit);
    if (recent)
        stretchColumn(columns, QStringLiteral("直近%1日").arg(DoctorFigures::RecentDays), f.recent, limit);
    if (f.treatmentStart.isValid()) {
        stretchColumn(columns, QStringLiteral("開始前"), f.beforeStart, limit);
        stretchColumn(columns, QStringLiteral("開始後"), f.fromStart, limit);
    }
    return columns;
}

} // namespace

QString SummaryTable::thresholdNote()
{
    return QStringLiteral("診断の基準: 家庭血圧 %1 mmHg 以上で高血圧（日本高血圧学会 高血圧治療ガイドライン2019）")
        .arg(DoctorFigures::Threshold.text());
}

QString SummaryTable::meansNote()
{
    return QStringLiteral("平均: 朝・夕それぞれ、各日の測定の平均（1回の日はその値）を日数で平均（同学会の定義）");
}

QString SummaryTable::fewDaysNote()
{
    return QString::fromUtf16(FewDays);
}

SummaryTable SummaryTable::of(const DoctorFigures &figures)
{
    SummaryTable table;
    table.titles = QStringList{QString(), QStringLiteral("朝"), QStringLiteral("夕"), QStringLiteral("朝夕平均")};
    // Without a period the table is the title row and this one line: no notes, weeks or stretches.
    // The blank cells keep the row at four, as isWide() takes a row of two for a text across the
    // columns.
    if (!figures.hasPeriod) {
        table.rows << QStringList{QStringLiteral("期間がありません"), QString(), QString(), QString()};
        return table;
    }
    const OccasionFigures &morning = figures.occasions[Morning];
    const OccasionFigures &evening = figures.occasions[Evening];
    auto measured = [](const OccasionFigures &of) { return QStringLiteral("%1日 %2回").arg(of.days).arg(of.readings); };
    table.rows << QStringList{QStringLiteral("測定日数と回数"), measured(morning), measured(evening), QString()};
    // A mean at or above the threshold or the target is bold.
    const HomeTarget limit{std::min(figures.target.systolic, DoctorFigures::HighSystolic),
                           std::min(figures.target.diastolic, DoctorFigures::HighDiastolic)};
    for (int m = 0; m < MeasureCount; ++m) {
        // Row and column are noted before the cells are appended. For the first measure the table
        // holds only the counts row, so a bold morning mean is stored as (1, 1), column 0 being
        // the name.
        const std::array<const DayMean *, 3> means{&morning.means[size_t(m)], &evening.means[size_t(m)],
                                                   &figures.combined[size_t(m)]};
        QStringList cells{QString::fromUtf16(MeasureNames[m]) + QStringLiteral(" 平均")};
        for (const DayMean *mean : means) {
            // The limit is the lower of target and threshold, chosen for each pressure separately.
            // If the target were 125/75 and the threshold 135/85, a mean of 128 systolic would be
            // bold and one of 74 diastolic plain. The pulse has no limit and stays plain.
            if ((m == Systolic && mean->mean.atLeast(limit.systolic))
                || (m == Diastolic && mean->mean.atLeast(limit.diastolic)))
                table.bold.append({table.rows.size(), cells.size()});
            cells << meanText(*mean);
        }
        table.rows << cells;
    }
    const DayMean &systolic = figures.morningMinusEvening[Systolic];
    const DayMean &diastolic = figures.morningMinusEvening[Diastolic];
    // Two cells make this a wide row. Both differences share it, so the remark on few days is
    // added once, at the end, if either needs it.
    table.rows << QStringList{
        QStringLiteral("朝−夕（平均の差）"),
        QStringLiteral("収縮期 %1 / 拡張期 %2%3")
            .arg(differenceText(systolic), differenceText(diastolic),
                 systolic.fewDays() || diastolic.fewDays() ? QString::fromUtf16(FewDays) : QString())};
    for (int m = 0; m < MeasureCount; ++m) {
        table.rows << QStringList{QString::fromUtf16(MeasureNames[m]) + QStringLiteral(" 日平均の最高/最低"),
                                  highestLowest(morning, m), highestLowest(evening, m), QString()};
    }
    table.rows << QStringList{QStringLiteral("目標 %1 以上の日数").arg(figures.target.text()), days(morning.targetDays),
                              days(evening.targetDays), eitherText(figures.targetEitherDays)};
    table.rows << QStringList{QStringLiteral("%1 以上の日数").arg(DoctorFigures::Threshold.text()),
                              days(morning.highDays), days(evening.highDays), eitherText(figures.highEitherDays)};
    table.rows << QStringList{QStringLiteral("体重 平均"), meanText(figures.weight), QString(), QString()};
    for (int k = 0; k < MedicationCount; ++k) {
        // Also a wide row: the counts text is too long for one column and describes the whole
        // period, not an occasion.
        table.rows << QStringList{RecordFields::nth(RecordField::Kind::Medication, k).pageName(),
                                  markCounts(figures.medication[size_t(k)], figures.periodDays())};
    }
    for (int k = 0; k < 3; ++k) {
        table.rows << QStringList{RecordFields::nth(RecordField::Kind::Symptom, k).pageName(),
                                  days(figures.symptomDays[size_t(k)]), QString(), QString()};
    }
    if (figures.leftOutDay.isValid()) {
        table.rows << QStringList{QStringLiteral("除いた初日"),
                                  Clock::dateText(figures.leftOutDay) + QStringLiteral("（平均と日数に含めない）")};
    }
    table.rows << QStringList{QStringLiteral("脈圧 平均"), meanText(figures.pulsePressure[Morning]),
                              meanText(figures.pulsePressure[Evening]), meanText(figures.combinedPulsePressure)};
    table.rows << QStringList{QStringLiteral("収縮期 標準偏差（変動係数）"),
                              spreadText(figures.systolicSpread[Morning]), spreadText(figures.systolicSpread[Evening]),
                              QString()};
    table.stretches = stretchColumns(figures, limit);

    // Three cells to a week: its dates, then the means in the order of its occasions. A week
    // without days for an occasion keeps its place with a dash.
    for (const StretchFigures &week : figures.weeks) {
        QStringList cells{QStringLiteral("%1〜%2").arg(shortDate(week.first), shortDate(week.last))};
        for (const StretchOccasion &o : week.occasions)
            cells << (o.days ? o.systolic.mean.text() + QStringLiteral("/") + o.diastolic.mean.text()
                             : QStringLiteral("－"));
        table.weeks << cells;
    }

    const QString conclusion = verdict(figures);
    if (!conclusion.isEmpty()) {
        // These two notes must be the first ones added, because boldNotes counts from the start of
        // the list. It becomes 2 here and stays 0 when there is no conclusion.
        table.notes << conclusion << targetLine(figures);
        table.boldNotes = table.notes.size();
    }
    if (figures.hasPeriod)
        table.notes << adequacy(figures);
    table.notes << leftOutNotes(figures.leftOutValues);
    // The number of records is the dropped ones plus the one used: with two dropped, the note says
    // 3.
    for (const RepeatedDate &repeated : figures.repeatedDates) {
        table.notes << QStringLiteral("%1 は %2 件記録されています: 記録番号 %3 を使い、%4 は除きました")
                           .arg(Clock::dateText(repeated.date))
                           .arg(repeated.dropped.size() + 1)
                           .arg(repeated.used, repeated.dropped.join(QStringLiteral("・")));
    }
    if (figures.leftOutDay.isValid()) {
        table.notes << QStringLiteral("初日 %1 は表とグラフに示し（＊）、平均と日数には含めていません")
                           .arg(Clock::dateText(figures.leftOutDay));
    }
    return table;
}
