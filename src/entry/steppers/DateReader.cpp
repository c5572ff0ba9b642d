#include "entry/steppers/DateReader.h"

#include "entry/steppers/Clock.h"

#include <QString>

namespace {

// The separators an input method or a habit writes between the parts: the
// full-width forms, the katakana prolonged sound mark that mozc types for
// "-", and the middle dot it types for "/".
char16_t separatorOf(char16_t c)
{
    switch (c) {
    case u'/':
    case u'\uFF0F':
    case u'\u30FB':
    case u'\uFF65':
        return u'/';
    case u'-':
    case u'\uFF0D':
    case u'\u2212':
    case u'\u30FC':
        return u'-';
    case u'.':
    case u'\uFF0E':
        return u'.';
    default:
        return c;
    }
}

int digitOf(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return c - u'\uFF10';
    return -1;
}

// Reads at most maxDigits digits from pos on; -1 when there is none.
int readNumber(QStringView text, qsizetype &pos, int maxDigits, int &digits)
{
    int value = 0;
    digits = 0;
    while (pos < text.size() && digits < maxDigits) {
        const int d = digitOf(text[pos].unicode());
        if (d < 0)
            break;
        value = value * 10 + d;
        ++digits;
        ++pos;
    }
    return digits == 0 ? -1 : value;
}

} // namespace

namespace DateReader {

QDate read(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    int digits = 0;
    const int year = readNumber(text, pos, 4, digits);
    if (digits != 4 || pos >= text.size())
        return QDate();
    const char16_t first = separatorOf(text[pos++].unicode());
    const int month = readNumber(text, pos, 2, digits);
    if (month < 0 || pos >= text.size())
        return QDate();
    const char16_t second = separatorOf(text[pos++].unicode());
    const int day = readNumber(text, pos, 2, digits);
    if (day < 0)
        return QDate();
    const bool kanji = first == u'年' && second == u'月';
    if (kanji && pos < text.size() && text[pos] == u'日')
        ++pos;
    const bool marks = first == second && (first == u'/' || first == u'-' || first == u'.');
    if (pos != text.size() || !(kanji || marks))
        return QDate();
    // The same bounds as every date text the program writes.
    const QDate date(year, month, day);
    return Clock::dateText(date).isEmpty() ? QDate() : date;
}

} // namespace DateReader
