#pragma once
#include "print/engine/PreparedReport.h"

#include <QDate>

class DoctorFigures;

// The one-page summary for the doctor (more pages only when the table of
// days needs them), laid out from the same figures as the page as placed
// items of the report engine's pages: title, period with its year and the
// print date, the summary table, the chart, the days with values at or
// above the threshold in bold, the threshold's source and "n / m" page
// numbers. No diagnosis, no advice.
namespace SummaryPrint {

report::PreparedReport build(const DoctorFigures &figures, bool pulse, const QDate &printed);

} // namespace SummaryPrint
