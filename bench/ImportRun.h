#pragma once
#include <QString>

// Reading a CSV file back (CsvImport::importFile) into a fresh log in the
// current directory: reports "ms", "added" days, "refused" (1 when the file
// was refused) and "growth_kb", how far the peak resident memory rose
// above where it stood before the import.
namespace ImportRun {

int ours(const QString &file);

// A file of `megabytes` MB of random bytes, as a wrong file picked by
// mistake would be.
void writeGarbage(const QString &file, int megabytes);

} // namespace ImportRun
