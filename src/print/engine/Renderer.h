#pragma once
#include "print/engine/PreparedReport.h"

class QPagedPaintDevice;
class QPainter;

namespace report {

// Draws every page on a printer or PDF writer at true size: each page gets
// its paper with zero device margins, and a new page before all but the
// first. False when the device cannot be painted on.
bool render(const PreparedReport &report, QPagedPaintDevice *device);

// Draws one page with the paper's top-left corner at the painter's origin,
// at the given scale.
void renderPage(const PreparedReport &report, int page, QPainter &painter, qreal pixelsPerMm);

} // namespace report
