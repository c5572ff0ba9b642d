#pragma once
#include <QString>

// A Return in the first morning reading of the day shown: the day's look-up,
// update, commit, the record read back into the list, locate, load and the
// repaint, through the real window started on the log in `dir`. Reports one
// "ms" per Return after a first one that warms up. The floor is the bare
// work of a save: the same update of that record and its commit through the
// sqlite3 C API on the same file.
namespace SaveRoundTrip {

int ours(const QString &dir, int returns);
int floor(const QString &dir, int returns);

} // namespace SaveRoundTrip
