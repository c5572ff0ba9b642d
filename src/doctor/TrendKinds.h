#pragma once
#include "doctor/DoctorFigures.h"

#include <QColor>
#include <QList>
#include <QPen>

// The lines of the trend, the same on the page and on paper, and legible
// in black and white: morning and evening told apart by colour, by a solid
// or dashed line and by a filled or hollow marker; systolic, diastolic and
// the pulse by the marker's shape (circle, square, triangle), the pulse
// also dotted and thinner.
struct TrendKind
{
    enum class Shape { Circle, Square, Triangle };

    Occasion occasion;
    Measure measure;
    const char16_t *name;

    QString label() const { return QString::fromUtf16(name); }
    QColor colour() const { return occasion == Morning ? QColor(200, 80, 0) : QColor(0, 70, 170); }
    Qt::PenStyle style() const
    {
        if (measure == Pulse)
            return occasion == Morning ? Qt::DotLine : Qt::DashDotLine;
        return occasion == Morning ? Qt::SolidLine : Qt::DashLine;
    }
    // In points; the chart on the page draws in pixels of the same number.
    qreal width() const { return measure == Pulse ? 1.0 : 1.8; }
    Shape shape() const
    {
        return measure == Systolic ? Shape::Circle : measure == Diastolic ? Shape::Square : Shape::Triangle;
    }
    bool hollow() const { return occasion == Evening; }
};

inline constexpr TrendKind TrendKinds[] = {
    {Morning, Systolic, u"朝 収縮期"},  {Morning, Diastolic, u"朝 拡張期"}, {Evening, Systolic, u"夕 収縮期"},
    {Evening, Diastolic, u"夕 拡張期"}, {Morning, Pulse, u"朝 脈拍"},       {Evening, Pulse, u"夕 脈拍"},
};

// The reference lines, the threshold and the target, in a style of their
// own (dash-dot-dot, thin), each labelled at the line: the threshold's
// labels in one column beside the chart, the target's in the next, so
// that close lines keep their labels apart.
struct ReferenceLine
{
    int value;
    QString label;
    QColor colour;
    bool isTarget;
};

inline constexpr Qt::PenStyle ReferenceStyle = Qt::DashDotDotLine;

inline QList<ReferenceLine> referenceLines(const HomeTarget &target)
{
    const QColor threshold(220, 0, 0);
    const QColor goal(0, 120, 0);
    return {
        {DoctorFigures::HighSystolic, QStringLiteral("基準%1").arg(DoctorFigures::HighSystolic), threshold, false},
        {DoctorFigures::HighDiastolic, QStringLiteral("基準%1").arg(DoctorFigures::HighDiastolic), threshold, false},
        {target.systolic, QStringLiteral("目標%1").arg(target.systolic), goal, true},
        {target.diastolic, QStringLiteral("目標%1").arg(target.diastolic), goal, true},
    };
}

// The marker of a day left out: grey, whatever its kind.
inline QColor leftOutColour()
{
    return QColor(140, 140, 140);
}
