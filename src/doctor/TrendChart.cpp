#include "doctor/TrendChart.h"

#include "doctor/DoctorFigures.h"
#include "doctor/TrendKinds.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

namespace {

void addThreshold(QChart &chart, double value, qint64 days, QValueAxis *x, QValueAxis *y)
{
    auto *line = new QLineSeries;
    line->append(-0.5, value);
    line->append(double(days) - 0.5, value);
    QPen pen(thresholdColour());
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
    for (const auto &[day, label] : figures.dateLabels())
        dates->append(label, double(day));

    const auto [low, high] = figures.chartRange(pulse);
    auto *y = new QValueAxis;
    y->setRange(low, high);
    y->setTickCount(int((high - low) / DoctorFigures::ChartStep) + 1);
    y->setLabelFormat(QStringLiteral("%d"));
    auto *limits = new QCategoryAxis;
    limits->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    limits->setRange(y->min(), y->max());
    limits->append(QString::number(DoctorFigures::HighDiastolic), DoctorFigures::HighDiastolic);
    limits->append(QString::number(DoctorFigures::HighSystolic), DoctorFigures::HighSystolic);
    limits->setLabelsColor(thresholdColour());
    limits->setGridLineVisible(false);

    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(dates, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    chart.addAxis(limits, Qt::AlignRight);
    addThreshold(chart, DoctorFigures::HighSystolic, days, x, y);
    addThreshold(chart, DoctorFigures::HighDiastolic, days, x, y);

    for (const TrendKind &kind : TrendKinds) {
        if (kind.measure == Pulse && !pulse)
            continue;
        QPen pen(kind.colour());
        pen.setWidthF(kind.width() * 1.4);
        pen.setStyle(kind.style());
        bool named = false;
        for (const DoctorFigures::Run &r : figures.runs(kind.occasion, kind.measure)) {
            auto *run = new QLineSeries;
            run->setName(kind.label());
            run->setPen(pen);
            for (qsizetype i = 0; i < r.days.size(); ++i)
                run->append(double(r.days.at(i)), r.values.at(i));
            // A day alone still shows, as a point.
            run->setPointsVisible(r.days.size() == 1);
            chart.addSeries(run);
            run->attachAxis(x);
            run->attachAxis(y);
            for (QLegendMarker *marker : chart.legend()->markers(run))
                marker->setVisible(!named);
            named = true;
        }
    }
    for (QAbstractAxis *axis : chart.axes())
        axis->setLabelsFont(chart.font());
}

} // namespace TrendChart
