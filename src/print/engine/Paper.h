#pragma once
#include <QPageLayout>

#include "print/engine/Definition.h"

namespace report {

// The paper of a template page, named when its code and size agree on a
// standard size, with no margins: the builder places everything from the
// paper's edge.
QPageLayout pageLayout(const ReportPage &page);

} // namespace report
