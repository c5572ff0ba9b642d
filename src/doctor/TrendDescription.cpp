/*
 * Turns the trend chart's figures into one run of Japanese text: the period, the morning and
 * evening means, the reference lines and a day left out, if there is one. Each part is collected
 * without its full stop, which the final join supplies.
 */
#include "doctor/DoctorFigures.h"
#include "doctor/TrendChart.h"
#include "doctor/TrendKinds.h"
#include "entry/steppers/Clock.h"

#include <QStringList>

namespace TrendChart {

QString description(const DoctorFigures &figures, bool pulse)
{
    if (!figures.hasPeriod)
        return QStringLiteral("期間が指定されていません");
    QStringList parts{
        QStringLiteral("%1から%2まで").arg(Clock::dateText(figures.first), Clock::dateText(figures.last))};
    const std::pair<Occasion, const char16_t *> occasions[] = {{Morning, u"朝"}, {Evening, u"夕"}};
    for (const auto &[occasion, name] : occasions) {
        const OccasionFigures &shown = figures.occasions[occasion];
        const DayMean &systolic = shown.means[Systolic];
        const DayMean &diastolic = shown.means[Diastolic];
        // Both means must be unset for 記録なし; with only one set, the line stays and the other reads
        // なし.
        if (!systolic.mean.isSet() && !diastolic.mean.isSet()) {
            parts.append(QStringLiteral("%1の記録なし").arg(QString::fromUtf16(name)));
            continue;
        }
        // The first arg call fills %1 to %3 together, which leaves %4 for the day count.
        QString part =
            QStringLiteral("%1の平均 %2/%3 mmHg（%4日）")
                .arg(QString::fromUtf16(name), systolic.mean.isSet() ? systolic.mean.text() : QStringLiteral("なし"),
                     diastolic.mean.isSet() ? diastolic.mean.text() : QStringLiteral("なし"))
                .arg(shown.days);
        // An unset pulse mean is left out silently, and an occasion without pressure means never
        // gets here.
        if (pulse && shown.means[Pulse].mean.isSet())
            part += QStringLiteral("、脈拍 %1").arg(shown.means[Pulse].mean.text());
        parts.append(part);
    }
    parts.append(QStringLiteral("基準線 %1、目標線 %2").arg(DoctorFigures::Threshold.text(), figures.target.text()));
    if (figures.leftOutDay.isValid())
        parts.append(QStringLiteral("初日 %1 は除く").arg(Clock::dateText(figures.leftOutDay)));
    return parts.join(QStringLiteral("。")) + QStringLiteral("。");
}

} // namespace TrendChart
