/*
 * Splits a date format into tokens once, then fills them in for each value. A token is either a
 * run of one date letter with its length or literal text, told apart by whether its letter is
 * null. readValue() stands apart: it turns stored text into the date and time that format() takes,
 * and an invalid result is for the caller to catch, as format() does not test for it.
 */
#include "print/engine/DateFormat.h"

#include <QStringList>

namespace report {

DateFormat::DateFormat(const QString &format)
{
    static const QString letters = QStringLiteral("ymdhns");
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        if (letters.contains(c)) {
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run).toLower() == c)
                ++run;
            m_tokens.append({c, int(run), {}});
            i += run;
        } else if (c == u'"' || c == u'\'') {
            // An unclosed quote takes the rest of the format; stop + 1 then lies past the end and
            // ends the loop.
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            m_tokens.append({{}, 0, format.mid(i + 1, stop - i - 1)});
            i = stop + 1;
        } else {
            m_tokens.append({{}, 0, QString(format.at(i))});
            ++i;
        }
    }
}

QDateTime DateFormat::readValue(const QString &text)
{
    // Read as UTC: a local midnight can fall into a daylight-saving gap.
    const QStringList parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return {};
    // Tried first, for texts such as 2024/3/5; the ISO form 2024-03-05 is the second chance.
    QDate date = QDate::fromString(parts.first(), QStringLiteral("yyyy/M/d"));
    if (!date.isValid())
        date = QDate::fromString(parts.first(), Qt::ISODate);
    // A date alone stands for midnight.
    QTime time(0, 0);
    if (parts.size() == 2) {
        time = QTime::fromString(parts.last(), QStringLiteral("H:m:s"));
        if (!time.isValid())
            time = QTime::fromString(parts.last(), QStringLiteral("H:m"));
    }
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QString DateFormat::format(const QDateTime &value) const
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString result;
    for (const Token &token : m_tokens) {
        if (token.letter.isNull()) {
            result += token.literal;
            continue;
        }
        int number = 0;
        switch (token.letter.unicode()) {
        case u'y':
            number = token.length <= 2 ? date.year() % 100 : date.year();
            break;
        case u'm':
            number = date.month();
            break;
        case u'd':
            number = date.day();
            break;
        case u'h':
            number = time.hour();
            break;
        case u'n':
            number = time.minute();
            break;
        case u's':
            number = time.second();
            break;
        }
        // The number is padded but never cut: for 2005/3/12, yy gives 05, m gives 3 and d gives
        // 12. A run of three or more y letters gives four digits.
        const int digits = token.letter == u'y' && token.length > 2 ? 4 : qMin(token.length, 2);
        result += QString::number(number).rightJustified(digits, u'0');
    }
    return result;
}

} // namespace report
