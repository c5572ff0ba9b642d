#include "doctor/SummaryTable.h"

#include "doctor/DoctorFigures.h"
#include "entry/steppers/Clock.h"
#include "store/RecordFields.h"

namespace {

constexpr char16_t FewDays[] = u"（5日未満）";

QString days(int count)
{
    return QStringLiteral("%1日").arg(count);
}

// A mean with the note a doctor needs when it rests on too few days.
QString meanText(const DayMean &mean)
{
    if (!mean.mean.isSet())
        return QStringLiteral("－");
    return mean.fewDays() ? mean.mean.text() + QString::fromUtf16(FewDays) : mean.mean.text();
}

// A difference with its sign.
QString differenceText(const DayMean &mean)
{
    if (!mean.mean.isSet())
        return QStringLiteral("－");
    return mean.mean.tenths() > 0 ? QStringLiteral("+") + mean.mean.text() : mean.mean.text();
}

QString valueText(const Fraction &value)
{
    return value.isSet() ? value.text() : QStringLiteral("－");
}

QString highestLowest(const OccasionFigures &occasion, int measure)
{
    return valueText(occasion.highest[size_t(measure)]) + QStringLiteral(" / ")
        + valueText(occasion.lowest[size_t(measure)]);
}

QString eitherText(int count)
{
    return QStringLiteral("朝または夕 %1日").arg(count);
}

QString markCounts(const MarkCounts &counts)
{
    if (!counts.recorded())
        return QStringLiteral("記録なし");
    return QStringLiteral("○ %1日 / × %2日 / 未記入 %3日").arg(counts.taken).arg(counts.notTaken).arg(counts.blank);
}

const char16_t *const MeasureNames[MeasureCount] = {u"収縮期", u"拡張期", u"脈拍"};

// The values left out, a few to a line, at most ten.
QStringList leftOutNotes(const QList<LeftOutValue> &values)
{
    constexpr int Listed = 10;
    constexpr int PerLine = 3;
    const PlausibleRange reading = *RecordFields::plausibleRange(RecordField::Kind::Reading);
    const PlausibleRange weight = *RecordFields::plausibleRange(RecordField::Kind::Weight);
    QStringList notes{QStringLiteral("計算から除いた値 %1 件（数値でないか範囲外: 血圧・脈拍 %2〜%3、体重 %4〜%5）")
                          .arg(values.size())
                          .arg(reading.min)
                          .arg(reading.max)
                          .arg(weight.min)
                          .arg(weight.max)};
    QStringList line;
    for (qsizetype i = 0; i < values.size() && i < Listed; ++i) {
        const LeftOutValue &v = values.at(i);
        line << QStringLiteral("%1 %2「%3」").arg(Clock::dateText(v.date), v.field, v.value);
        if (line.size() == PerLine) {
            notes << QStringLiteral("  ") + line.join(QStringLiteral("、"));
            line.clear();
        }
    }
    if (values.size() > Listed)
        line << QStringLiteral("ほか %1 件").arg(values.size() - Listed);
    if (!line.isEmpty())
        notes << QStringLiteral("  ") + line.join(QStringLiteral("、"));
    return notes;
}

} // namespace

QString SummaryTable::fewDaysNote()
{
    return QString::fromUtf16(FewDays);
}

SummaryTable SummaryTable::of(const DoctorFigures &figures)
{
    SummaryTable table;
    table.titles = QStringList{QString(), QStringLiteral("朝"), QStringLiteral("夕"), QStringLiteral("朝夕平均")};
    if (!figures.hasPeriod) {
        table.rows << QStringList{QStringLiteral("期間がありません"), QString(), QString(), QString()};
        return table;
    }
    const OccasionFigures &morning = figures.occasions[Morning];
    const OccasionFigures &evening = figures.occasions[Evening];
    auto measured = [](const OccasionFigures &of) { return QStringLiteral("%1日 %2回").arg(of.days).arg(of.readings); };
    table.rows << QStringList{QStringLiteral("測定日数と回数"), measured(morning), measured(evening), QString()};
    for (int m = 0; m < MeasureCount; ++m) {
        table.rows << QStringList{QString::fromUtf16(MeasureNames[m]) + QStringLiteral(" 平均"),
                                  meanText(morning.means[size_t(m)]), meanText(evening.means[size_t(m)]),
                                  meanText(figures.combined[size_t(m)])};
    }
    const DayMean &systolic = figures.morningMinusEvening[Systolic];
    const DayMean &diastolic = figures.morningMinusEvening[Diastolic];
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
        table.rows << QStringList{RecordFields::nth(RecordField::Kind::Medication, k).pageName(),
                                  markCounts(figures.medication[size_t(k)])};
    }
    for (int k = 0; k < 3; ++k) {
        table.rows << QStringList{RecordFields::nth(RecordField::Kind::Symptom, k).pageName(),
                                  days(figures.symptomDays[size_t(k)]), QString(), QString()};
    }
    if (figures.leftOutDay.isValid()) {
        table.rows << QStringList{QStringLiteral("除いた初日"),
                                  Clock::dateText(figures.leftOutDay) + QStringLiteral("（平均と日数に含めない）")};
    }

    if (figures.morningHigh)
        table.notes << QStringLiteral("早朝高血圧の疑い（朝の平均が%1以上）").arg(DoctorFigures::Threshold.text());
    table.notes << leftOutNotes(figures.leftOutValues);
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
