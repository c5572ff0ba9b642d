#pragma once
#include <QString>

// The CSV export of the log in `dir` (CsvExport::uqpb1(1), nobody to tell):
// reports "ms", "rows" written and "growth_kb", how far the peak resident
// memory rose above where it stood before the export.
namespace CsvRun {

int ours(const QString &dir);

// The floor's command: the sqlite3 shell writes the same rows in CSV mode,
// iconv turns them into code page 932.
QString floorCommand();
// The sqlite3 shell alone, for the memory: iconv holds its whole input.
QString shellCommand();

} // namespace CsvRun
