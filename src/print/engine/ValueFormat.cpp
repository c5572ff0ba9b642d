/*
 * Turns a display format into at most one ready formatter, for numbers or for dates, and passes
 * each value through it; with neither set, text comes back unchanged.
 */
#include "print/engine/ValueFormat.h"

#include <QLocale>

namespace report {

ValueFormat ValueFormat::compile(const DisplayFormat &format, QString *error)
{
    ValueFormat result;
    switch (format.kind) {
    case DisplayFormat::Kind::Text:
        break;
    case DisplayFormat::Kind::Numeric:
        result.m_number = NumberFormat::parse(format.formatStr);
        if (!result.m_number)
            *error = QStringLiteral("数値の表示形式を読めません \"%1\"").arg(format.formatStr);
        break;
    case DisplayFormat::Kind::DateTime:
        result.m_date = DateFormat(format.formatStr);
        break;
    }
    return result;
}

QString ValueFormat::apply(const QString &value) const
{
    if (m_number) {
        bool ok = false;
        // The C locale reads "12.5" the same on every system. Only the parse ignores outer blanks:
        // text that fails comes back untrimmed.
        const double number = QLocale::c().toDouble(value.trimmed(), &ok);
        return ok ? m_number->format(number) : value;
    }
    if (m_date) {
        const QDateTime date = DateFormat::readValue(value);
        return date.isValid() ? m_date->format(date) : value;
    }
    return value;
}

QString ValueFormat::apply(double value) const
{
    // Without a number format, up to 15 significant digits show, so 0.1 + 0.2 gives 0.3.
    return m_number ? m_number->format(value) : QString::number(value, 'g', 15);
}

} // namespace report
