#pragma once
#include <QString>

// The doctor's page over one year of the log in `dir`: the period's rows
// read through the store, the figures and the trend chart built. Reports
// "ms", "days" and the "points" the chart's trend lines draw. The floor runs
// the same date-range select through the SQLite C API, sums the columns in
// plain C++ and draws the same points in a bare Qt Charts chart.
namespace DoctorRun {

int ours(const QString &dir);
int floor(const QString &dir);

} // namespace DoctorRun
