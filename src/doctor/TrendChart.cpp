#include "doctor/TrendChart.h"

#include "doctor/DoctorFigures.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <cmath>

namespace {

struct Kind
{
    Occasion occasion;
    Measure measure;
    const char16_t *name;
};

// Morning and evening told apart by colour and by a solid or dashed line;
// the pulse is dotted.
const Kind Kinds[] = {
    {Morning, Systolic, u"朝 収縮期"}, {Morning, Diastolic, u"朝 拡張期"},
    {Evening, Systolic, u"夕 収縮期"}, {Evening, Diastolic, u"夕 拡張期"},
    {Morning, Pulse, u"朝 脈拍"},      {Evening, Pulse, u"夕 脈拍"},
};

QPen kindPen(const Kind &kind)
{
    QPen pen(kind.occasion == Morning ? QColor(200, 80, 0) : QColor(0, 70, 170));
    pen.setWidthF(kind.measure == Pulse ? 1.5 : 2.5);
    if (kind.measure == Pulse)
        pen.setStyle(kind.occasion == Morning ? Qt::DotLine : Qt::DashDotLine);
    else
        pen.setStyle(kind.occasion == Morning ? Qt::SolidLine : Qt::DashLine);
    return pen;
}

// About eight labels whatever the length of the period.
int labelStep(qint64 days)
{
    for (int step : {1, 2, 7, 14, 28, 56, 91, 182})
        if (days / step <= 8)
            return step;
    return 365;
}

void addThreshold(QChart &chart, double value, qint64 days, QValueAxis *x, QValueAxis *y)
{
    auto *line = new QLineSeries;
    line->append(-0.5, value);
    line->append(double(days) - 0.5, value);
    QPen pen(QColor(220, 0, 0));
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(1);
    line->setPen(pen);
    chart.addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
    for (QLegendMarker *marker : chart.legend()->markers(line))
        marker->setVisible(false);
}

} // namespace

namespace TrendChart {

void fill(QChart &chart, const DoctorFigures &figures, bool pulse)
{
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    if (!figures.hasPeriod)
        return;

    const qint64 days = figures.first.daysTo(figures.last) + 1;
    auto *x = new QValueAxis;
    x->setRange(-0.5, double(days) - 0.5);
    x->setLabelsVisible(false);
    x->setGridLineVisible(false);
    x->setTickCount(2);
    auto *dates = new QCategoryAxis;
    dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dates->setRange(-0.5, double(days) - 0.5);
    const int step = labelStep(days);
    int lastYear = 0;
    for (qint64 day = 0; day < days; day += step) {
        const QDate date = figures.first.addDays(day);
        // Labels must differ: a repeated month and day gets its year.
        QString label = date.toString(QStringLiteral("M/d"));
        if (date.year() != lastYear || dates->categoriesLabels().contains(label))
            label = date.toString(QStringLiteral("yyyy/M/d"));
        lastYear = date.year();
        dates->append(label, double(day));
    }

    double low = 40;
    double high = 180;
    for (const DayFigures &day : figures.days) {
        for (const Kind &kind : Kinds) {
            const Fraction &f = day.means[kind.occasion][kind.measure];
            if (f.isSet() && (pulse || kind.measure != Pulse)) {
                low = std::min(low, f.value());
                high = std::max(high, f.value());
            }
        }
    }
    auto *y = new QValueAxis;
    y->setRange(std::floor(low / 10) * 10, std::ceil(high / 10) * 10);
    y->setLabelFormat(QStringLiteral("%d"));
    auto *limits = new QCategoryAxis;
    limits->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    limits->setRange(y->min(), y->max());
    limits->append(QString::number(DoctorFigures::HighDiastolic), DoctorFigures::HighDiastolic);
    limits->append(QString::number(DoctorFigures::HighSystolic), DoctorFigures::HighSystolic);
    limits->setLabelsColor(QColor(220, 0, 0));
    limits->setGridLineVisible(false);

    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(dates, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    chart.addAxis(limits, Qt::AlignRight);
    addThreshold(chart, DoctorFigures::HighSystolic, days, x, y);
    addThreshold(chart, DoctorFigures::HighDiastolic, days, x, y);

    for (const Kind &kind : Kinds) {
        if (kind.measure == Pulse && !pulse)
            continue;
        bool named = false;
        QLineSeries *run = nullptr;
        qint64 previous = -2;
        for (const DayFigures &day : figures.days) {
            const Fraction &f = day.means[kind.occasion][kind.measure];
            if (!f.isSet())
                continue;
            const qint64 at = figures.first.daysTo(day.date);
            if (!run || at != previous + 1) {
                run = new QLineSeries;
                run->setName(QString::fromUtf16(kind.name));
                run->setPen(kindPen(kind));
                // A day alone still shows as a point.
                run->setPointsVisible(true);
                run->setMarkerSize(5);
                chart.addSeries(run);
                run->attachAxis(x);
                run->attachAxis(y);
                if (named) {
                    for (QLegendMarker *marker : chart.legend()->markers(run))
                        marker->setVisible(false);
                }
                named = true;
            }
            run->append(double(at), f.value());
            previous = at;
        }
    }
}

} // namespace TrendChart
