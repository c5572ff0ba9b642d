#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Today's local date and the program's date text "yyyy/MM/dd". Tests fix
// today with setToday() so results do not depend on the day they run.
namespace Clock {

QDate today();
QString todayText();
void setToday(const QDate &date);
// The moment readings from a monitor are checked against. With only today
// fixed it is the last moment of today, so no time of today is future.
QDateTime now();
void setNow(const QDateTime &moment);
void reset();

// Empty text for a date with no four-digit year form (invalid, before year 1
// or after 9999).
QString dateText(const QDate &date);
// Reads "2024/05/01" and "2024/5/1"; the whole text must be the date, else
// an invalid QDate.
QDate parseDate(const QString &text);

} // namespace Clock
