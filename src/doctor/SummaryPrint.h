#pragma once
#include "print/engine/PreparedReport.h"

#include <QDate>

class DoctorFigures;

// The one-page summary for the doctor (more pages only when the table of
// days needs them), laid out from the same figures as the page as placed
// items of the report engine's pages: title with the patient's name (or
// that none is set), period with its year and the print date, the summary
// table and its notes, the chart, the days with values at or above the
// threshold in bold, their weight and medication marks, the threshold with
// its source, the target as set or the default, how the means are made,
// and "n / m" page numbers. No diagnosis, no advice. The chart's lines are
// named after their kinds, as the legend names them.
namespace SummaryPrint {

report::PreparedReport build(const DoctorFigures &figures, bool pulse, const QDate &printed,
                             const QString &patient = QString(), bool defaultTarget = false);

} // namespace SummaryPrint
