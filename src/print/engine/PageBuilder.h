#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>

#include "print/engine/Dataset.h"
#include "print/engine/Definition.h"
#include "print/engine/PreparedReport.h"

namespace report {

// Builds the pages of a report over its datasets, found by the names the
// template uses. Per template page: the title once at the top of the first
// sheet, the page header at the top of every sheet, the data bands once per
// row of their dataset, the summary once at the end; a band that does not fit
// above the bottom margin starts a new sheet. Nothing grows with its text.
// [Date] and [Time] show `moment`.
PreparedReport build(const Definition &definition, const QHash<QString, const Dataset *> &datasets,
    const QDateTime &moment = QDateTime::currentDateTime());

} // namespace report
