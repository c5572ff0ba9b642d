#include "doctor/SummaryTable.h"

#include "doctor/DoctorFigures.h"
#include "entry/steppers/Clock.h"

namespace {

QString days(int count)
{
    return QStringLiteral("%1日").arg(count);
}

// A mean with the note a doctor needs when it rests on too few days.
QString meanText(const DayMean &mean)
{
    if (!mean.mean.isSet())
        return QStringLiteral("－");
    return mean.fewDays() ? mean.mean.text() + QStringLiteral("（5日未満）") : mean.mean.text();
}

QString valueText(const Fraction &value)
{
    return value.isSet() ? value.text() : QStringLiteral("－");
}

const char16_t *const MeasureNames[MeasureCount] = {u"収縮期", u"拡張期", u"脈拍"};
const char16_t *const MedicationNames[] = {u"服薬 朝", u"服薬 昼", u"服薬 夜"};
// The symptom checks as the entry page asks them.
const char16_t *const SymptomNames[] = {u"足がむくんだ", u"息苦しさが悪化した", u"脈が急に速く(遅く)なった"};

} // namespace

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
    table.rows << QStringList{QStringLiteral("測定日数"), days(morning.days), days(evening.days), QString()};
    for (int m = 0; m < MeasureCount; ++m) {
        table.rows << QStringList{QString::fromUtf16(MeasureNames[m]) + QStringLiteral(" 平均"),
                                  meanText(morning.means[size_t(m)]), meanText(evening.means[size_t(m)]),
                                  meanText(figures.combined[size_t(m)])};
    }
    for (int m = 0; m < MeasureCount; ++m) {
        table.rows << QStringList{QString::fromUtf16(MeasureNames[m]) + QStringLiteral(" 最高"),
                                  valueText(morning.highest[size_t(m)]), valueText(evening.highest[size_t(m)]),
                                  QString()};
        table.rows << QStringList{QString::fromUtf16(MeasureNames[m]) + QStringLiteral(" 最低"),
                                  valueText(morning.lowest[size_t(m)]), valueText(evening.lowest[size_t(m)]),
                                  QString()};
    }
    table.rows << QStringList{
        QStringLiteral("%1/%2以上の日数").arg(DoctorFigures::HighSystolic).arg(DoctorFigures::HighDiastolic),
        days(morning.highDays), days(evening.highDays), days(figures.highEitherDays)};
    table.rows << QStringList{QStringLiteral("体重 平均"), meanText(figures.weight), QString(), QString()};
    for (int i = 0; i < 3; ++i) {
        table.rows << QStringList{
            QString::fromUtf16(MedicationNames[i]),
            QStringLiteral("%1 / %2日").arg(figures.medicationDays[size_t(i)]).arg(figures.recordedDays), QString(),
            QString()};
    }
    for (int i = 0; i < 3; ++i) {
        table.rows << QStringList{QString::fromUtf16(SymptomNames[i]), days(figures.symptomDays[size_t(i)]), QString(),
                                  QString()};
    }
    if (figures.leftOutDay.isValid())
        table.rows << QStringList{QStringLiteral("除いた初日"), Clock::dateText(figures.leftOutDay), QString(),
                                  QString()};
    table.footer = QStringLiteral("範囲外の値 %1 件").arg(figures.leftOutValues);
    return table;
}
