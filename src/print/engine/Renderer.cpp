/*
 * Draws all pages of a source onto a paged device, or a single page onto a painter. The device
 * gets each page's layout before that page is opened, by begin() for the first and newPage() for
 * the others. The loop knows only the source's interface; a ready report is wrapped in a source of
 * its own so that both forms of render() share it.
 */
#include "print/engine/Renderer.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "print/engine/ItemPainter.h"
#include "print/engine/PageSource.h"

namespace report {

RenderResult render(const PageSource &source, QPagedPaintDevice *device,
                    const std::function<bool(int page)> &beforePage)
{
    const int pages = source.pageCount();
    // No pages counts as done, and the device is left untouched.
    if (pages == 0)
        return RenderResult::Done;
    device->setPageLayout(source.pageLayout(0));
    QPainter painter;
    if (!painter.begin(device))
        return RenderResult::Failed;
    for (int i = 0; i < pages; ++i) {
        if (beforePage && !beforePage(i)) {
            painter.end();
            return RenderResult::Cancelled;
        }
        if (i > 0) {
            device->setPageLayout(source.pageLayout(i));
            if (!device->newPage()) {
                painter.end();
                return RenderResult::Failed;
            }
        }
        // The painter starts at the printable area; a device that keeps
        // margins of its own moves it away from the paper's edge.
        const int dpi = device->logicalDpiX();
        // Without the reset, each page's shift would add to the one before.
        painter.resetTransform();
        painter.translate(-device->pageLayout().paintRectPixels(dpi).topLeft());
        // Dots per inch become pixels per millimetre: 254 dpi gives 10.
        source.paintPage(i, painter, dpi / 25.4);
    }
    return painter.end() ? RenderResult::Done : RenderResult::Failed;
}

bool render(const PreparedReport &report, QPagedPaintDevice *device)
{
    // Drawn through a source without copying the pages.
    class Borrowed : public PageSource
    {
    public:
        explicit Borrowed(const PreparedReport &report) : m_report(report) {}
        int pageCount() const override { return int(m_report.pages.size()); }
        State state() const override { return State::Finished; }
        QPageLayout pageLayout(int page) const override { return m_report.pages.at(page).layout; }
        void paintPage(int page, QPainter &painter, qreal pixelsPerMm) const override
        {
            renderPage(m_report, page, painter, pixelsPerMm);
        }
        QList<PlacedText> pageTexts(int page) const override { return placedTexts(m_report.pages.at(page)); }

    private:
        // Only a reference, so the report has to outlive the wrapper, which lasts for this one
        // call.
        const PreparedReport &m_report;
    };
    return render(Borrowed(report), device) == RenderResult::Done;
}

void renderPage(const PreparedReport &report, int page, QPainter &painter, qreal pixelsPerMm)
{
    const PreparedPage &prepared = report.pages.at(page);
    ItemPainter items(painter, report, pixelsPerMm);
    for (const Item &item : prepared.items)
        items.paint(prepared, item);
}

} // namespace report
