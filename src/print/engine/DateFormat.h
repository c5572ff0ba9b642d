#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

namespace report {

// A date display format such as "mm/dd": y, m, d, h, n (minutes) and s in
// runs of one or two letters (yyyy and yy for the year), "/" the date and
// ":" the time separator, text in quotes as it stands.
class DateFormat
{
public:
    explicit DateFormat(const QString &format);

    // The stored date texts read as year/month/day, with or without a time;
    // an invalid result means the value is not a date.
    static QDateTime readValue(const QString &text);

    QString format(const QDateTime &value) const;

private:
    struct Token
    {
        QChar letter; // a date part, or none for literal text
        int length = 0;
        QString literal;
    };
    QList<Token> m_tokens;
};

} // namespace report
