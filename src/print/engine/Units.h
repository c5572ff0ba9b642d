#pragma once
#include <QtGlobal>

namespace report {

// Templates measure lengths in units of 1/96 inch and font heights in pixels
// at 96 dpi; the engine works in millimetres and points.
inline constexpr qreal mmPerUnit = 25.4 / 96.0;
inline constexpr qreal pointsPerUnit = 72.0 / 96.0;
inline constexpr qreal mmPerPoint = 25.4 / 72.0;

constexpr qreal mmFromUnits(qreal units)
{
    return units * mmPerUnit;
}

} // namespace report
