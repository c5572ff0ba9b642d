#pragma once
#include "monitor/MonitorReading.h"

#include <QDate>
#include <QList>
#include <optional>

// Where a reading goes in the log: its day and its reading of the record
// (0 朝1回目, 1 朝2回目, 2 夕1回目, 3 夕2回目).
struct SlotPlacement
{
    QDate day;
    int reading = 0;
    MonitorReading value;
};

// The readings of one import laid into slots, and those left out by kind.
struct SlotPlan
{
    QList<SlotPlacement> placed; // by day, then reading
    int otherTime = 0; // taken outside 朝 and 夕
    int thirdOrLater = 0; // an occasion's third and later readings
    int implausible = 0; // values or a pair a body cannot have
    int future = 0; // taken after now
    int repeated = 0; // the same time and values given again
    QDate first; // the earliest and latest day of every reading given
    QDate last;
};

namespace SlotRule {

// 朝 is 04:00 to 11:59; 夕 is 17:00 to 03:59, a time before 04:00 being
// the evening of the day before.
struct Occasion
{
    QDate day;
    bool morning = true;
};
std::optional<Occasion> occasionOf(const QDateTime &taken);

// Why the values cannot be stored, naming the fields of the reading as the
// page does, or nothing when they can.
std::optional<QString> implausible(int reading, const MonitorReading &value);

// Lays the readings into slots: within an occasion the first two plausible
// readings by time take 1回目 and 2回目.
SlotPlan plan(QList<MonitorReading> readings, const QDateTime &now);

} // namespace SlotRule
