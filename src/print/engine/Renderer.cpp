#include "print/engine/Renderer.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "print/engine/ItemPainter.h"

namespace report {

bool render(const PreparedReport &report, QPagedPaintDevice *device)
{
    if (report.pages.isEmpty())
        return true;
    device->setPageLayout(report.pages.first().layout);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    for (int i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            device->setPageLayout(report.pages.at(i).layout);
            device->newPage();
        }
        // The painter starts at the printable area; a device that keeps
        // margins of its own moves it away from the paper's edge.
        const int dpi = device->logicalDpiX();
        painter.resetTransform();
        painter.translate(-device->pageLayout().paintRectPixels(dpi).topLeft());
        renderPage(report, i, painter, dpi / 25.4);
    }
    return painter.end();
}

void renderPage(const PreparedReport &report, int page, QPainter &painter, qreal pixelsPerMm)
{
    ItemPainter items(painter, pixelsPerMm);
    for (const Item &item : report.pages.at(page).items)
        items.paint(item);
}

} // namespace report
