#pragma once
#include <QString>
#include <limits>

// The numbers a reading and a weight may hold: what the arrow keys step
// through and what a save writes. A weight is counted in tenths.
namespace ValueRanges {

inline constexpr qint64 WholeMin = std::numeric_limits<qint32>::min();
inline constexpr qint64 WholeMax = std::numeric_limits<qint32>::max();
inline constexpr qint64 TenthsMin = std::numeric_limits<qint32>::min();
inline constexpr qint64 TenthsMax = std::numeric_limits<qint32>::max();

// A bound in plain decimal with the given number of decimals: the tenths
// bound 2147483647 reads "214748364.7".
inline QString boundText(qint64 value, int decimals)
{
    QString digits = QString::number(value);
    const bool negative = value < 0;
    if (negative)
        digits.remove(0, 1);
    if (decimals > 0) {
        digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace ValueRanges
