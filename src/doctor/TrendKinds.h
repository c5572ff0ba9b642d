#pragma once
#include "doctor/DoctorFigures.h"

#include <QColor>
#include <QPen>

// The lines of the trend, the same on the page and on paper: morning and
// evening told apart by colour and by a solid or dashed line, the pulse
// dotted and thinner.
struct TrendKind
{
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
};

inline constexpr TrendKind TrendKinds[] = {
    {Morning, Systolic, u"朝 収縮期"},  {Morning, Diastolic, u"朝 拡張期"}, {Evening, Systolic, u"夕 収縮期"},
    {Evening, Diastolic, u"夕 拡張期"}, {Morning, Pulse, u"朝 脈拍"},       {Evening, Pulse, u"夕 脈拍"},
};

// The threshold lines' colour.
inline QColor thresholdColour()
{
    return QColor(220, 0, 0);
}
