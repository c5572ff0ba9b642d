#pragma once
#include <QDateTime>

// One measurement as a monitor gives it: when it was taken (local wall
// time) and its values in mmHg and beats a minute; a pulse of 0 means the
// monitor gave none.
struct MonitorReading
{
    QDateTime taken;
    int high = 0;
    int low = 0;
    int pulse = 0;

    bool operator==(const MonitorReading &) const = default;
};
