#pragma once
#include <QString>

// A Return in the first morning reading of the day shown: update, commit,
// reload, locate, load and the repaint, through the real window started on
// the log in `dir`. Reports one "ms" per Return after a first one that warms
// up. The floor runs the same update and commit and fetches every row and
// column into memory through the sqlite3 C API.
namespace SaveRoundTrip {

int ours(const QString &dir, int returns);
int floor(const QString &dir, int returns);

} // namespace SaveRoundTrip
