#pragma once
#include <QString>
#include <QtGlobal>

// What a benchmark process reports to the runner: the monotonic clock that
// all processes share, and its own resident memory from /proc.
namespace Probe {

qint64 nowNs();
qint64 residentKb(); // VmRSS
qint64 peakKb(); // VmHWM
// Lets the peak start again from the present resident size, so a later
// peakKb() tells what one step added.
void resetPeak();

// One measured value for the runner, as a "key=value" line on stdout.
void report(const char *key, double value);

// Tells why a run failed on stderr; returns the exit code 1 to pass on.
int fail(const QString &why);

} // namespace Probe
