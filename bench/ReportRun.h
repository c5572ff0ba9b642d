#pragma once
#include <QString>

// The report of the log in `dir` from its template bppr.fr3: read, built
// over the record list loaded with the whole range ("build_ms"), and drawn
// into a PDF file by QPdfWriter ("ms", the writing alone) and "pages". The floor draws the same
// texts and lines, already placed, with plain QPainter calls onto a
// QPdfWriter, without the engine.
namespace ReportRun {

int ours(const QString &dir);
int floor(const QString &dir);

} // namespace ReportRun
