#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The day the save loop writes under a record number at one iteration: the
// 22 column texts as SQLite gives them back with CAST(... AS TEXT), empty
// for NULL. The first two morning pulses hold the iteration in two plausible
// digits of base 281, so a stored row tells which save wrote it; every other
// column follows from it, so a torn row shows. Each reading's high and low
// are a pair a body can have.
namespace LoopRecord {

inline QStringList values(qint64 cnt, qint64 iteration)
{
    static const char16_t *const marks[] = {u"", u"○", u"×"};
    constexpr qint64 Lowest = 20;
    constexpr qint64 Digits = 281;
    const QString pulses[] = {QString::number(Lowest + iteration % Digits),
                              QString::number(Lowest + iteration / Digits % Digits)};
    QStringList row{QString::number(cnt), QDate(2000, 1, 1).addDays(cnt).toString(QStringLiteral("yyyy/MM/dd"))};
    for (int reading = 0; reading < 4; ++reading) {
        const qint64 high = 120 + (iteration * 7 + reading) % 150;
        row << QString::number(high) << QString::number(high - 10 - (iteration * 3 + reading) % 90)
            << (reading < 2 ? pulses[reading] : QString::number(Lowest + (iteration * 5 + reading) % 250));
    }
    row << QString::number(30 + double(iteration % 700) / 10, 'f', 1);
    for (int k = 0; k < 6; ++k)
        row << QString::fromUtf16(marks[(iteration + k) % 3]);
    row << QStringLiteral("it's, \"%1\" 😀").arg(iteration);
    return row;
}

} // namespace LoopRecord
