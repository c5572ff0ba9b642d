/*
 * Draws the figures into a chart as separate series over shared axes. fill() empties the chart and
 * rebuilds it in a fixed order: the axes come first because the later steps attach to them or copy
 * their range, and the label settings come last so that they reach every axis. Horizontal
 * positions are day offsets from the period's first day, with half a day of margin at both ends.
 * relabel() touches only the date labels, finding their axis by its object name, so a change of
 * width needs no rebuilding.
 */
#include "doctor/TrendChart.h"

#include "doctor/DoctorFigures.h"
#include "doctor/TrendKinds.h"
#include "entry/steppers/Clock.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

namespace {

constexpr int MarkerPixels = 9;

// A kind's marker as the chart draws it at each point, in its colour.
QImage markerImage(TrendKind::Shape shape, bool hollow, const QColor &colour)
{
    // With 9 marker pixels the image is 36 wide. The shape is inset by 4 on each side, and the pen
    // of 6.4 reaches 3.2 beyond its edge, so the outlines of circle and square are not cut off at
    // the border.
    constexpr int Scale = 4; // drawn large, so the chart's scaling down keeps it smooth
    const int side = MarkerPixels * Scale;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6 * Scale));
    // A hollow shape is filled with white, not left transparent, so it covers whatever was drawn
    // beneath it.
    painter.setBrush(hollow ? QBrush(Qt::white) : QBrush(colour));
    const QRectF box = QRectF(0, 0, side, side).adjusted(Scale, Scale, -Scale, -Scale);
    switch (shape) {
    case TrendKind::Shape::Circle:
        painter.drawEllipse(box);
        break;
    case TrendKind::Shape::Square:
        painter.drawRect(box);
        break;
    case TrendKind::Shape::Triangle:
        painter.drawPolygon(QPolygonF({QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()}));
        break;
    }
    return image;
}

// Set on the date axis in addAxes() and looked up in relabel(), whose cast to QCategoryAxis relies
// on no other kind of axis bearing this name.
const QString DateAxis = QStringLiteral("dates");

// Days between two labels so that the widest fits between them with a gap.
double labelSpacing(const QChart &chart, const DoctorFigures &figures)
{
    const double width = chart.plotArea().width();
    // A chart not yet laid out has no width. Returning 0 avoids the division and asks for no
    // spacing.
    if (width <= 0)
        return 0;
    const QFontMetricsF metrics(chart.font());
    double widest = 0;
    for (const auto &[day, label] : figures.dateLabels())
        widest = std::max(widest, metrics.horizontalAdvance(label));
    constexpr double Gap = 12;
    // Converts the pixels a label needs into days. A widest label of 38 with the gap of 12 needs
    // 50 pixels; with 30 days across 600 pixels that is 2.5 days.
    return (widest + Gap) * double(figures.periodDays()) / width;
}

void setDateLabels(QCategoryAxis &dates, const QChart &chart, const DoctorFigures &figures)
{
    const QList<std::pair<qint64, QString>> labels = figures.dateLabels(labelSpacing(chart, figures));
    QStringList texts;
    for (const auto &[day, label] : labels)
        texts << label;
    // Unchanged labels leave the axis alone, so a resize that makes no difference does not disturb
    // the chart.
    if (texts == dates.categoriesLabels())
        return;
    // The old labels have to go first: QCategoryAxis ignores a label it already holds and a value
    // not above the last one. For the same reason the new labels must come in day order with
    // distinct texts.
    for (const QString &old : dates.categoriesLabels())
        dates.remove(old);
    for (const auto &[day, label] : labels)
        dates.append(label, double(day));
}

void clearChart(QChart &chart)
{
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes()) {
        // removeAxis() hands ownership back to the caller, so the axis must be deleted here or it
        // leaks. The series were deleted by the chart itself in removeAllSeries().
        chart.removeAxis(axis);
        delete axis;
    }
}

// The axes every series is drawn against: the days and the values.
struct Axes
{
    QValueAxis *x;
    QValueAxis *y;
};

void attach(QChart &chart, QAbstractSeries *series, const Axes &axes)
{
    // The series must belong to the chart before an axis can be attached, and so must the axes,
    // which is why addAxes() runs before any call to this.
    chart.addSeries(series);
    series->attachAxis(axes.x);
    series->attachAxis(axes.y);
}

// The day axis (unlabelled), the date labels under it and the value axis
// in mmHg.
Axes addAxes(QChart &chart, const DoctorFigures &figures, bool pulse)
{
    const qint64 days = figures.periodDays();
    auto *x = new QValueAxis;
    // Day 0 is the first day. For 14 days the range is -0.5 to 13.5, which keeps the markers of
    // the first and last day off the edges. The date axis below needs the same range, or its
    // labels would not stand under their days.
    x->setRange(-0.5, double(days) - 0.5);
    x->setLabelsVisible(false);
    x->setGridLineVisible(false);
    x->setTickCount(2);
    auto *dates = new QCategoryAxis;
    dates->setObjectName(DateAxis);
    dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dates->setRange(-0.5, double(days) - 0.5);
    setDateLabels(*dates, chart, figures);

    const auto [low, high] = figures.chartRange(pulse);
    auto *y = new QValueAxis;
    y->setRange(low, high);
    // One tick more than there are steps: a range of 120 with a step of 20 would give 7. The ticks
    // fall on whole steps only if chartRange() returns a multiple of ChartStep.
    y->setTickCount(int((high - low) / DoctorFigures::ChartStep) + 1);
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTitleText(QStringLiteral("mmHg"));

    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(dates, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    return {x, y};
}

void addReference(QChart &chart, const ReferenceLine &reference, qint64 days, const Axes &axes)
{
    auto *line = new QLineSeries;
    line->append(-0.5, reference.value);
    line->append(double(days) - 0.5, reference.value);
    QPen pen(reference.colour);
    pen.setStyle(ReferenceStyle);
    pen.setWidthF(1.2);
    line->setPen(pen);
    attach(chart, line, axes);
    // The line is already named by its label beside the chart, so its legend entry is hidden. The
    // markers exist only once the series has been added, so this has to follow attach().
    for (QLegendMarker *marker : chart.legend()->markers(line))
        marker->setVisible(false);
}

// The threshold's and the target's lines; their labels on one axis beside
// the chart for the threshold, the next for the target, each axis in its
// lines' colour.
void addReferences(QChart &chart, const DoctorFigures &figures, const Axes &axes)
{
    const QList<ReferenceLine> references = referenceLines(figures.target);
    for (bool target : {false, true}) {
        auto *labels = new QCategoryAxis;
        labels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // This axis has no series of its own and copies the value axis's range so that its labels
        // stand level with the lines. Changing the range of y afterwards would leave them behind.
        labels->setRange(axes.y->min(), axes.y->max());
        labels->setGridLineVisible(false);
        labels->setLineVisible(false);
        QList<ReferenceLine> lines = references;
        lines.removeIf([target](const ReferenceLine &line) { return line.isTarget != target; });
        // QCategoryAxis accepts only rising values, so without the sort a lower line coming after
        // a higher one would lose its label.
        std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.value < b.value; });
        for (const ReferenceLine &line : lines) {
            labels->append(line.label, line.value);
            labels->setLabelsColor(line.colour);
        }
        chart.addAxis(labels, Qt::AlignRight);
    }
    for (const ReferenceLine &reference : references)
        addReference(chart, reference, figures.periodDays(), axes);
}

// Each kind's runs of days, one legend entry per kind.
void addTrend(QChart &chart, const DoctorFigures &figures, bool pulse, const Axes &axes)
{
    for (const TrendKind &kind : TrendKinds) {
        if (kind.measure == Pulse && !pulse)
            continue;
        QPen pen(kind.colour());
        pen.setWidthF(kind.width() * 1.4);
        pen.setStyle(kind.style());
        const QImage marker = markerImage(kind.shape(), kind.hollow(), kind.colour());
        bool named = false;
        // Days and values of a run are parallel lists, matched by index. A kind without runs adds
        // no series and so no legend entry.
        for (const DoctorFigures::Run &r : figures.runs(kind.occasion, kind.measure)) {
            auto *run = new QLineSeries;
            run->setName(kind.label());
            run->setPen(pen);
            // Set whole: each append() signals a change of its own.
            QList<QPointF> points;
            points.reserve(r.days.size());
            for (qsizetype i = 0; i < r.days.size(); ++i)
                points.append(QPointF(double(r.days.at(i)), r.values.at(i)));
            run->replace(points);
            // Every day, an isolated one too, shows its kind's marker.
            run->setLightMarker(marker);
            run->setMarkerSize(MarkerPixels);
            attach(chart, run, axes);
            // Of a kind with three runs, only the first keeps its legend marker; the other two
            // carry the same name and would repeat it.
            for (QLegendMarker *legend : chart.legend()->markers(run))
                legend->setVisible(!named);
            named = true;
        }
    }
}

// A vertical line before the treatment's first day, named with its date.
void addTreatmentStart(QChart &chart, const DoctorFigures &figures, const Axes &axes)
{
    auto *start = new QLineSeries;
    start->setName(QStringLiteral("服薬開始 %1").arg(figures.treatmentStart.toString(QStringLiteral("M/d"))));
    // Half a day before the first treated day: a start on the fifth day has offset 4 and is drawn
    // at 3.5, between the last day without treatment and the first with it. A start on the
    // period's first day lies on the left edge.
    const double at = double(figures.first.daysTo(figures.treatmentStart)) - 0.5;
    start->append(at, axes.y->min());
    start->append(at, axes.y->max());
    QPen pen(QColor(90, 40, 140));
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(1.5);
    start->setPen(pen);
    attach(chart, start, axes);
}

// The first day left out: shown, in grey, with no line.
void addLeftOutDay(QChart &chart, const DoctorFigures &figures, bool pulse, const Axes &axes)
{
    for (const DayFigures &day : figures.days) {
        if (!day.leftOut)
            continue;
        auto *points = new QScatterSeries;
        points->setName(QStringLiteral("除いた初日"));
        points->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        points->setMarkerSize(MarkerPixels);
        points->setColor(Qt::white);
        points->setBorderColor(leftOutColour());
        // All kinds go into one series, so this day has a single legend entry and one marker
        // shape. Means that are not set add no point, and the pulse is left out unless asked for.
        for (const TrendKind &kind : TrendKinds) {
            const Fraction &f = day.means[kind.occasion][kind.measure];
            if (f.isSet() && (pulse || kind.measure != Pulse))
                points->append(double(figures.first.daysTo(day.date)), f.value());
        }
        attach(chart, points, axes);
    }
}

// Labels are never cut short: a date or a reference line's name elided is
// one a doctor cannot read.
void keepLabelsWhole(QChart &chart, QValueAxis &values)
{
    // Covers the axes present at this moment, so an axis added later would keep its default font
    // and might have its labels shortened.
    for (QAbstractAxis *axis : chart.axes()) {
        axis->setLabelsFont(chart.font());
        axis->setTruncateLabels(false);
    }
    values.setTitleFont(chart.font());
}

} // namespace

namespace TrendChart {

void relabel(QChart &chart, const DoctorFigures &figures)
{
    for (QAbstractAxis *axis : chart.axes(Qt::Horizontal)) {
        // A chart filled without a period has no date axis, and then nothing is done.
        if (axis->objectName() == DateAxis && figures.hasPeriod)
            setDateLabels(*static_cast<QCategoryAxis *>(axis), chart, figures);
    }
}

void fill(QChart &chart, const DoctorFigures &figures, bool pulse)
{
    clearChart(chart);
    // The chart has already been cleared, so figures without a period leave it empty instead of
    // showing the previous trend.
    if (!figures.hasPeriod)
        return;
    const Axes axes = addAxes(chart, figures, pulse);
    addReferences(chart, figures, axes);
    addTrend(chart, figures, pulse, axes);
    if (figures.treatmentStart.isValid())
        addTreatmentStart(chart, figures, axes);
    addLeftOutDay(chart, figures, pulse, axes);
    keepLabelsWhole(chart, *axes.y);
}

} // namespace TrendChart
