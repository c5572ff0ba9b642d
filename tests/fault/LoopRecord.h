#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The day the save loop writes under a record number at one iteration: the
// 22 column texts as SQLite gives them back with CAST(... AS TEXT), empty
// for NULL. The first two readings hold the iteration in two plausible
// digits of base 281, so a stored row tells which save wrote it; every other
// column follows from it, so a torn row shows.
namespace LoopRecord {

inline QStringList values(qint64 cnt, qint64 iteration)
{
    static const char16_t *const marks[] = {u"", u"○", u"×"};
    constexpr qint64 Lowest = 20;
    constexpr qint64 Digits = 281;
    QStringList row{QString::number(cnt), QDate(2000, 1, 1).addDays(cnt).toString(QStringLiteral("yyyy/MM/dd")),
                    QString::number(Lowest + iteration % Digits),
                    QString::number(Lowest + iteration / Digits % Digits)};
    for (int k = 2; k < 12; ++k)
        row << QString::number(Lowest + (iteration * 7 + k) % 250);
    row << QString::number(30 + double(iteration % 700) / 10, 'f', 1);
    for (int k = 0; k < 6; ++k)
        row << QString::fromUtf16(marks[(iteration + k) % 3]);
    row << QStringLiteral("it's, \"%1\" 😀").arg(iteration);
    return row;
}

} // namespace LoopRecord
