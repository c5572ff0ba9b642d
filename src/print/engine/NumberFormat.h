#pragma once
#include <QString>
#include <optional>

namespace report {

// A numeric display format such as "%2.0f": literal text around one
// conversion %[-][width][.precision] with d (whole number), f (fixed
// decimals) or n (fixed decimals with thousands separators).
class NumberFormat
{
public:
    static std::optional<NumberFormat> parse(const QString &format);

    // Halves round away from zero, unlike printf, which rounds them to even.
    QString format(double value) const;

private:
    QString m_prefix;
    QString m_suffix;
    int m_width = 0;
    int m_precision = -1;
    bool m_leftJustify = false;
    char m_conversion = 'f';
};

} // namespace report
