/*
 * Converts readings to and from one line of text, so tests can compare whole lists as strings; the
 * list overloads apply the single ones element by element, in order.
 */
#pragma once
#include "monitor/MonitorReading.h"

#include <QList>
#include <QStringList>

// Readings written as the tests read them: "2026/12/09 06:15 138/88/70",
// a pulse of 0 for none.
namespace ReadingText {

inline MonitorReading parse(const QString &text)
{
    // The text needs a date, a time and three values, since at() requires a valid index; toInt()
    // turns a value that is no number into 0.
    const QStringList parts = text.split(QLatin1Char(' '));
    const QStringList values = parts.at(2).split(QLatin1Char('/'));
    return MonitorReading{
        QDateTime::fromString(parts.at(0) + QLatin1Char(' ') + parts.at(1), QStringLiteral("yyyy/MM/dd HH:mm")),
        values.at(0).toInt(), values.at(1).toInt(), values.at(2).toInt()};
}

inline QList<MonitorReading> parse(const QStringList &texts)
{
    QList<MonitorReading> out;
    for (const QString &t : texts)
        out << parse(t);
    return out;
}

inline QString of(const MonitorReading &r)
{
    return QStringLiteral("%1 %2/%3/%4")
        .arg(r.taken.toString(QStringLiteral("yyyy/MM/dd HH:mm")))
        .arg(r.high)
        .arg(r.low)
        .arg(r.pulse);
}

inline QStringList of(const QList<MonitorReading> &readings)
{
    QStringList out;
    for (const MonitorReading &r : readings)
        out << of(r);
    return out;
}

} // namespace ReadingText
