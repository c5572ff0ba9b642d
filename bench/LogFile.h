#pragma once
#include <QDate>
#include <QString>

// A blood-pressure log for the benchmarks: SQDB.DB in a directory, set up
// by the program's own store (dictionary, record table, sample row), then
// one record a day up to the last day, with realistic values: most readings
// filled, some NULLs, memos of varied length. The same seed gives the same
// file.
namespace LogFile {

void write(const QString &dir, int days, const QDate &lastDay);

// The 22 columns of the record table in dictionary order, for statements
// written by hand.
QString columnList();

} // namespace LogFile
