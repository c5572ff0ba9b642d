/*
 * Gives the local date and moment from two fixed values or, while those are invalid, from the
 * system clock; both setters write the two together, so a fixed moment never outlives the day it
 * belongs to.
 */
#include "entry/steppers/Clock.h"

namespace {

// Invalid means the system clock decides.
QDate fixedToday;
QDateTime fixedNow;

constexpr int firstYear = 1;
constexpr int lastYear = 9999;

bool hasText(const QDate &date)
{
    return date.isValid() && date.year() >= firstYear && date.year() <= lastYear;
}

} // namespace

namespace Clock {

QDate today()
{
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}

QString todayText()
{
    return dateText(today());
}

void setToday(const QDate &date)
{
    fixedToday = date;
    fixedNow = QDateTime();
}

QDateTime now()
{
    // The exact moment is tested first because setNow() fixes today as well: with the tests
    // swapped, a moment fixed at 10:00 would come back as 23:59:59.999.
    if (fixedNow.isValid())
        return fixedNow;
    if (fixedToday.isValid())
        return QDateTime(fixedToday, QTime(23, 59, 59, 999));
    return QDateTime::currentDateTime();
}

void setNow(const QDateTime &moment)
{
    fixedNow = moment;
    fixedToday = moment.date();
}

void reset()
{
    fixedToday = QDate();
    fixedNow = QDateTime();
}

QString dateText(const QDate &date)
{
    return hasText(date) ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QDate parseDate(const QString &text)
{
    // Qt reads "-2024/05/01" as a valid date of a negative year.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy/M/d"));
    return hasText(date) ? date : QDate();
}

} // namespace Clock
