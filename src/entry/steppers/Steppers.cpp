/*
 * Turns a key press into a change of a field's text. The number and date steppers parse the text,
 * add the step from keyStep() and write the result back in normal form, even for a step of 0.
 * Numbers are stepped in 64 bits and pass fitInt(), which throws before the text is assigned.
 * ucDt() reports a bad date through its callback instead, and marks move through the order held in
 * markCycle().
 */
#include "entry/steppers/Steppers.h"

#include "core/AppError.h"
#include "core/ValueRanges.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/DateReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using ValueRanges::WholeMax;
using ValueRanges::WholeMin;

int keyStep(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return 1;
    case Qt::Key_Down:
        return -1;
    default:
        return 0;
    }
}

[[noreturn]] void throwNotInteger(QStringView text)
{
    throw AppError(QStringLiteral("'%1' は整数ではありません").arg(text));
}

// An optional sign and ASCII digits only: an input method types full-width
// digits, which QChar::isDigit would accept and the database would not.
// Text beyond the 32-bit range is no integer either.
int toInt(QStringView text)
{
    qsizetype pos = 0;
    const bool negative = !text.isEmpty() && text.front() == u'-';
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        ++pos;
    // Catches empty text as well as a lone sign, which would otherwise read as 0.
    if (pos == text.size())
        throwNotInteger(text);
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            throwNotInteger(text);
        value = value * 10 + (c - u'0');
        // One more than WholeMax passes because the sign is applied after the loop: "-2147483648"
        // needs that magnitude, while the same digits without a minus are refused below. Stopping
        // here also keeps value from overflowing on a long run of digits.
        if (value > WholeMax + 1)
            throwNotInteger(text);
    }
    value = negative ? -value : value;
    if (value > WholeMax)
        throwNotInteger(text);
    return int(value);
}

// Steps run in 64 bits; a result outside the range is refused, never wrapped.
int fitInt(qint64 value, qint64 min, qint64 max, const QString &rangeMessage)
{
    if (value < min || value > max)
        throw AppError(rangeMessage);
    return int(value);
}

QString rangeMessage(qint64 min, qint64 max, int decimals)
{
    return QStringLiteral("値は %1 から %2 までにしてください")
        .arg(ValueRanges::boundText(min, decimals), ValueRanges::boundText(max, decimals));
}

QString wholeRangeMessage()
{
    return rangeMessage(WholeMin, WholeMax, 0);
}

QString tenthsRangeMessage()
{
    return rangeMessage(ValueRanges::TenthsMin, ValueRanges::TenthsMax, 1);
}

// The character right after the point; a surrogate pair stays whole so the
// error message shows it.
QStringView tenthsText(const QString &sn, qsizetype point)
{
    const qsizetype at = point + 1;
    const bool pair = at + 1 < sn.size() && sn.at(at).isHighSurrogate() && sn.at(at + 1).isLowSurrogate();
    return QStringView(sn).mid(at, pair ? 2 : 1);
}

// Reads "59.8", "-00.1", "5.5": a minus anywhere makes the tenths negative
// too, only the first digit after the point counts.
qint64 readTenths(const QString &sn)
{
    if (sn.isEmpty())
        return 0;
    // The sign comes from the text because toInt() of "-00" is 0 and loses it: "-00.1" gives 0 *
    // 10 - 1 = -1, and "-05.5" gives -50 - 5 = -55.
    const bool minus = sn.contains(u'-');
    const qsizetype point = sn.indexOf(u'.');
    // Without a point toInt() gets an empty view and throws, so "5" is refused and tenthsText()
    // never sees a point of -1.
    const int ii = toInt(point < 0 ? QStringView() : QStringView(sn).left(point));
    const QStringView ss = tenthsText(sn, point);
    if (ss.size() != 1 || ss.front() < u'0' || ss.front() > u'9')
        throwNotInteger(ss);
    const int ij = ss.front().unicode() - u'0';
    return qint64(ii) * 10 + (minus ? -ij : ij);
}

QString tenthsToText(int ix)
{
    // Division truncates toward zero, so -1 gives ii 0 and ij 1, and the lost minus has to be
    // written out as "-00". 55 gives "05.5", -55 gives "-05.5" and -105 gives "-10.5".
    const int ii = ix / 10;
    const int ij = std::abs(ix % 10);
    QString si = QString::number(ii);
    if (ix >= 0 && ii < 10)
        si.prepend(u'0');
    if (ix < 0 && ii == 0)
        si = QStringLiteral("-00");
    else if (ix < 0 && ii >= -9)
        si = QStringLiteral("-0") + QString::number(-ii);
    return si + u'.' + QChar(u'0' + ij);
}

} // namespace

namespace Steppers {

void ucDt(QString &sdt, int key, Qt::KeyboardModifiers mods, const std::function<void(const QString &)> &inform)
{
    if (sdt.isEmpty())
        sdt = Clock::todayText();
    QDate date = DateReader::read(sdt);
    // Keypad arrows carry KeypadModifier; it does not count against "exactly Shift".
    const bool byMonth = (mods & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    const int step = -keyStep(key); // Up goes back in time
    // addMonths() falls back to the last day of a shorter month: Shift+Up on 2024/03/31 gives
    // 2024/02/29. An invalid date stays invalid through either call.
    date = byMonth ? date.addMonths(step) : date.addDays(step);
    const QString text = Clock::dateText(date);
    // Also reached when a step leaves the years 1 to 9999, as Down on 9999/12/31 does.
    if (text.isEmpty()) {
        inform(QStringLiteral("日付を確認してください"));
        return;
    }
    sdt = text;
}

void ucNm(QString &sn, int key)
{
    const int value = sn.isEmpty() ? 0 : toInt(sn);
    sn = QString::number(fitInt(qint64(value) + keyStep(key), WholeMin, WholeMax, wholeRangeMessage()));
}

void ucNmB(QString &sn, int key)
{
    using ValueRanges::TenthsMax;
    using ValueRanges::TenthsMin;
    const int ix = fitInt(readTenths(sn), TenthsMin, TenthsMax, tenthsRangeMessage());
    sn = tenthsToText(fitInt(qint64(ix) + keyStep(key), TenthsMin, TenthsMax, tenthsRangeMessage()));
}

void ucAsciiNumber(QString &sn)
{
    sn = sn.trimmed();
    for (QChar &c : sn) {
        const char16_t u = c.unicode();
        if (u >= u'\uFF10' && u <= u'\uFF19')
            c = QChar(u'0' + (u - u'\uFF10'));
        else if (u == u'\uFF0D' || u == u'\u2212')
            c = QChar(u'-');
        else if (u == u'\uFF0E')
            c = QChar(u'.');
        else if (u == u'\uFF0F' || u == u'\u30FB' || u == u'\uFF65')
            c = QChar(u'/');
    }
}

namespace {

const std::array<QString, 3> &markCycle()
{
    // readMark() takes the circle and the cross by index 1 and 2, so a change of this order has to
    // be made there too.
    static const std::array<QString, 3> cycle{QString(), QStringLiteral("○"), QStringLiteral("×")};
    return cycle;
}

} // namespace

bool isMark(const QString &st)
{
    const auto &cycle = markCycle();
    return std::find(cycle.begin(), cycle.end(), st) != cycle.end();
}

bool readMark(QString &st)
{
    static const QString crosses = QStringLiteral("\u2613\u2612\u2717\u2715\u2573\uFF58\uFF38xX");
    static const QString circles = QStringLiteral("\u25EF\u3007\uFF4F\uFF2FoO");
    const QString text = st.trimmed();
    // The size test guards front(), which needs a non-empty text. Blanks trim to empty text and
    // become the empty mark in the last branch.
    if (text.size() == 1 && crosses.contains(text.front()))
        st = markCycle()[2];
    else if (text.size() == 1 && circles.contains(text.front()))
        st = markCycle()[1];
    else if (isMark(text))
        st = text;
    return isMark(st);
}

void ucJt(QString &st, int key)
{
    if (keyStep(key) == 0)
        return;
    // A look-alike becomes a real mark first: "x" turns into "×" at index 2 and steps to (2 + 1) %
    // 3 = 0, the empty text. Other text matches no entry below.
    readMark(st);
    const auto &cycle = markCycle();
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        if (st == cycle[i]) {
            st = cycle[(i + 1) % cycle.size()];
            return;
        }
    }
}

} // namespace Steppers
