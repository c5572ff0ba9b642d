/*
 * Turns a printf-like pattern into a reusable number formatter. Parsing splits the pattern into
 * literal text and one conversion, or yields nothing if it does not match in full. Formatting then
 * rounds, zero-pads or groups the digits, pads to the width and adds the literals last.
 */
#include "print/engine/NumberFormat.h"

#include <QRegularExpression>
#include <cmath>

namespace report {

std::optional<NumberFormat> NumberFormat::parse(const QString &format)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^((?:[^%]|%%)*)%(-?)(\d*)(?:\.(\d+))?([dfn])((?:[^%]|%%)*)$)"));
    const auto match = pattern.match(format);
    if (!match.hasMatch())
        return std::nullopt;
    NumberFormat result;
    result.m_prefix = match.captured(1).replace(QStringLiteral("%%"), QStringLiteral("%"));
    result.m_leftJustify = !match.captured(2).isEmpty();
    // A cell is never wider than this: a larger width or precision is a
    // broken format, not a request for a huge string.
    constexpr int MaxDigits = 64;
    bool ok = true;
    result.m_width = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt(&ok);
    if (!ok || result.m_width > MaxDigits)
        return std::nullopt;
    // -1 marks an absent precision, which differs from an explicit 0: "%f" shows two decimals,
    // "%.0f" none.
    result.m_precision = match.hasCaptured(4) ? match.captured(4).toInt(&ok) : -1;
    if (!ok || result.m_precision > MaxDigits)
        return std::nullopt;
    result.m_conversion = match.captured(5).at(0).toLatin1();
    result.m_suffix = match.captured(6).replace(QStringLiteral("%%"), QStringLiteral("%"));
    return result;
}

QString NumberFormat::format(double value) const
{
    // Without a precision, f and n show two decimals.
    const int decimals = m_conversion == 'd' ? 0 : (m_precision < 0 ? 2 : m_precision);
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0"
    QString digits = QString::number(rounded, 'f', decimals);
    // For d the precision is a minimum digit count, with the sign kept outside the zeros: -42
    // under "%.5d" gives "-00042".
    if (m_conversion == 'd' && m_precision > 0) {
        const bool negative = digits.startsWith(u'-');
        digits = (negative ? QStringLiteral("-") : QString())
            + digits.mid(negative ? 1 : 0).rightJustified(m_precision, u'0');
    }
    if (m_conversion == 'n') {
        const qsizetype point = digits.indexOf(u'.');
        const qsizetype firstDigit = digits.startsWith(u'-') ? 1 : 0;
        // Going right to left keeps the remaining positions valid; stopping at the first digit
        // turns "-123456" into "-123,456", not "-,123,456".
        for (qsizetype i = (point < 0 ? digits.size() : point) - 3; i > firstDigit; i -= 3)
            digits.insert(i, u',');
    }
    // The width covers sign, commas and point but not the literals, and longer numbers are not
    // cut.
    digits = m_leftJustify ? digits.leftJustified(m_width) : digits.rightJustified(m_width);
    return m_prefix + digits + m_suffix;
}

} // namespace report
