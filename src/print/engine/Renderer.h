#pragma once
#include <functional>

#include "print/engine/PreparedReport.h"

class QPagedPaintDevice;
class QPainter;

namespace report {

class PageSource;

enum class RenderResult { Done, Failed, Cancelled };

// Draws every page on a printer or PDF writer at true size, one page at a
// time: each page gets its paper with zero device margins, and a new page
// before all but the first. `beforePage` is asked before each page and
// stops the drawing when it answers false. Failed when the device cannot
// be painted on.
RenderResult render(const PageSource &source, QPagedPaintDevice *device,
                    const std::function<bool(int page)> &beforePage = {});
bool render(const PreparedReport &report, QPagedPaintDevice *device);

// Draws one page with the paper's top-left corner at the painter's origin,
// at the given scale.
void renderPage(const PreparedReport &report, int page, QPainter &painter, qreal pixelsPerMm);

} // namespace report
