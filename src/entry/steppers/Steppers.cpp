#include "entry/steppers/Steppers.h"

#include "core/AppError.h"
#include "entry/steppers/Clock.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace {

constexpr qint64 intMin = std::numeric_limits<int>::min();
constexpr qint64 intMax = std::numeric_limits<int>::max();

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
    if (pos == text.size())
        throwNotInteger(text);
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            throwNotInteger(text);
        value = value * 10 + (c - u'0');
        if (value > intMax + 1)
            throwNotInteger(text);
    }
    value = negative ? -value : value;
    if (value > intMax)
        throwNotInteger(text);
    return int(value);
}

// Steps run in 64 bits; a result outside 32 bits is refused, never wrapped.
int fitInt(qint64 value, const QString &rangeMessage)
{
    if (value < intMin || value > intMax)
        throw AppError(rangeMessage);
    return int(value);
}

QString wholeRangeMessage()
{
    return QStringLiteral("値は -2147483648 から 2147483647 までにしてください");
}

QString tenthsRangeMessage()
{
    return QStringLiteral("値は -214748364.8 から 214748364.7 までにしてください");
}

// The character right after the point; a surrogate pair stays whole so the
// error message shows it.
QStringView tenthsText(const QString &sn, qsizetype point)
{
    const qsizetype at = point + 1;
    const bool pair = at + 1 < sn.size() && sn.at(at).isHighSurrogate()
                      && sn.at(at + 1).isLowSurrogate();
    return QStringView(sn).mid(at, pair ? 2 : 1);
}

// Reads "59.8", "-00.1", "5.5": a minus anywhere makes the tenths negative
// too, only the first digit after the point counts.
qint64 readTenths(const QString &sn)
{
    if (sn.isEmpty())
        return 0;
    const bool minus = sn.contains(u'-');
    const qsizetype point = sn.indexOf(u'.');
    const int ii = toInt(point < 0 ? QStringView() : QStringView(sn).left(point));
    const QStringView ss = tenthsText(sn, point);
    if (ss.size() != 1 || ss.front() < u'0' || ss.front() > u'9')
        throwNotInteger(ss);
    const int ij = ss.front().unicode() - u'0';
    return qint64(ii) * 10 + (minus ? -ij : ij);
}

QString tenthsToText(int ix)
{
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

void ucDt(QString &sdt, int key, Qt::KeyboardModifiers mods,
          const std::function<void(const QString &)> &inform)
{
    if (sdt.isEmpty())
        sdt = Clock::todayText();
    QDate date = Clock::parseDate(sdt);
    // Keypad arrows carry KeypadModifier; it does not count against "exactly Shift".
    const bool byMonth = (mods & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    const int step = -keyStep(key); // Up goes back in time
    date = byMonth ? date.addMonths(step) : date.addDays(step);
    const QString text = Clock::dateText(date);
    if (text.isEmpty()) {
        inform(QStringLiteral("日付を確認してください"));
        return;
    }
    sdt = text;
}

void ucNm(QString &sn, int key)
{
    const int value = sn.isEmpty() ? 0 : toInt(sn);
    sn = QString::number(fitInt(qint64(value) + keyStep(key), wholeRangeMessage()));
}

void ucNmB(QString &sn, int key)
{
    const int ix = fitInt(readTenths(sn), tenthsRangeMessage());
    sn = tenthsToText(fitInt(qint64(ix) + keyStep(key), tenthsRangeMessage()));
}

namespace {

const std::array<QString, 3> &markCycle()
{
    static const std::array<QString, 3> cycle{QString(), QStringLiteral("○"), QStringLiteral("×")};
    return cycle;
}

} // namespace

bool isMark(const QString &st)
{
    const auto &cycle = markCycle();
    return std::find(cycle.begin(), cycle.end(), st) != cycle.end();
}

void ucJt(QString &st, int key)
{
    if (keyStep(key) == 0)
        return;
    const auto &cycle = markCycle();
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        if (st == cycle[i]) {
            st = cycle[(i + 1) % cycle.size()];
            return;
        }
    }
}

} // namespace Steppers
