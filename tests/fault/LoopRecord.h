#pragma once
#include "store/RecordFields.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The day the save loop writes under a record number at one iteration: the
// column texts, in the record description's order, as SQLite gives them back
// with CAST(... AS TEXT), empty for NULL. The first two morning pulses hold
// the iteration in two plausible digits of base 281, so a stored row tells
// which save wrote it; every other column follows from it, so a torn row
// shows. Each reading's high and low are a pair a body can have.
namespace LoopRecord {

inline QStringList values(qint64 cnt, qint64 iteration)
{
    static const char16_t *const marks[] = {u"", u"○", u"×"};
    constexpr qint64 Lowest = 20;
    constexpr qint64 Digits = 281;
    const QString pulses[] = {QString::number(Lowest + iteration % Digits),
                              QString::number(Lowest + iteration / Digits % Digits)};
    QStringList row;
    int mark = 0;
    for (const RecordField &field : RecordFields::all()) {
        const qint64 high = 120 + (iteration * 7 + field.reading) % 150;
        switch (field.kind) {
        case RecordField::Kind::RecordNumber:
            row << QString::number(cnt);
            break;
        case RecordField::Kind::Date:
            row << QDate(2000, 1, 1).addDays(cnt).toString(QStringLiteral("yyyy/MM/dd"));
            break;
        case RecordField::Kind::Reading:
            if (field.measure == RecordField::Measure::Systolic)
                row << QString::number(high);
            else if (field.measure == RecordField::Measure::Diastolic)
                row << QString::number(high - 10 - (iteration * 3 + field.reading) % 90);
            else
                row << (field.reading < 2 ? pulses[field.reading]
                                          : QString::number(Lowest + (iteration * 5 + field.reading) % 250));
            break;
        case RecordField::Kind::Weight:
            row << QString::number(30 + double(iteration % 700) / 10, 'f', 1);
            break;
        case RecordField::Kind::Symptom:
        case RecordField::Kind::Medication:
            row << QString::fromUtf16(marks[(iteration + mark++) % 3]);
            break;
        case RecordField::Kind::Memo:
            row << QStringLiteral("it's, \"%1\" 😀").arg(iteration);
            break;
        }
    }
    return row;
}

} // namespace LoopRecord
