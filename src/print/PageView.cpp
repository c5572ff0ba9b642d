/*
 * Lays pages out in one column measured in millimetres and turns that into pixels only when
 * scrolling, painting or locating something. The scroll bars hold the position in pixels, so
 * whatever changes the zoom reads the current page first, then sets the bar ranges, then scrolls
 * back to it. Every scroll ends in notifyPage, which acts only when the page at the top has
 * changed: it caches that page's text, tells the screen reader and emits the signal. The
 * accessible interface at the top of the code reads that cached text.
 */
#include "print/PageView.h"

#include "print/engine/PageSource.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// Grey room around and between the pages, in millimetres.
constexpr qreal gapMm = 6;
// With 1 as true size, the zoom runs from 10% to 400%. A step in multiplies by 1.25 and a step out
// divides by it, so within the bounds one undoes the other: 1 to 1.25 and back to 1.
constexpr qreal minZoom = 0.1;
constexpr qreal maxZoom = 4;
constexpr qreal zoomStep = 1.25;

// What a screen reader reads in the view: the text of the page at its top,
// as a document it can walk by character, word and line. Nothing in it is
// selected and it has no caret of its own.
class PageViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit PageViewAccessible(PageView *view)
        : QAccessibleWidget(view, QAccessible::Document)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast has to name the text interface: it is the second base, and its address within
        // the object differs from that of the first, which a void pointer could not correct later.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return m_cursor; }
    void setCursorPosition(int position) override { m_cursor = std::clamp(position, 0, characterCount()); }
    QString text(int startOffset, int endOffset) const override
    {
        return pageText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(pageText().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is reported as one run without attributes, whatever offset is asked about.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    const QString &pageText() const { return static_cast<const PageView *>(object())->currentPageText(); }

    int m_cursor = 0;
};

QAccessibleInterface *pageViewAccessible(const QString &className, QObject *object)
{
    // Null leaves the object to Qt's other factories.
    if (className == QLatin1String("PageView") && object && object->isWidgetType())
        return new PageViewAccessible(static_cast<PageView *>(object));
    return nullptr;
}

} // namespace

PageView::PageView(const report::PageSource &source, QWidget *parent)
    : QAbstractScrollArea(parent),
      m_source(source)
{
    // A static initialiser runs once per process, so the factory is installed with the first view
    // and not again for later ones.
    [[maybe_unused]] static const bool readable = [] {
        QAccessible::installFactory(pageViewAccessible);
        return true;
    }();
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the background itself.
    viewport()->setAutoFillBackground(false);
    addPages();
}

void PageView::addPages()
{
    const int count = m_source.pageCount();
    if (count < m_tops.size()) { // the source let its pages go
        m_tops.clear();
        m_sizes.clear();
        m_height = 0;
        m_widest = 0;
        m_matchPage = -1;
    }
    if (count == m_tops.size())
        return;
    // Each page adds a gap above itself. Two pages 297 mm high get tops 6 and 309 and leave
    // m_height at 606; updateScrollBars adds the gap below the last page, making 612.
    for (int page = int(m_tops.size()); page < count; ++page) {
        const QSizeF size = m_source.pageLayout(page).fullRect(QPageLayout::Millimeter).size();
        m_tops.append(m_height + gapMm);
        m_sizes.append(size);
        m_height += gapMm + size.height();
        m_widest = std::max(m_widest, size.width());
    }
    // A wider page can change the fitted zoom, so the old value is kept to decide whether to emit.
    const qreal zoom = m_zoom;
    applyFit();
    updateScrollBars();
    viewport()->update();
    notifyPage();
    if (m_zoom != zoom)
        emit zoomChanged(m_zoom);
}

qreal PageView::pixelsPerMm() const
{
    // 25.4 mm make an inch: at 96 dpi and zoom 1 this is about 3.78 pixels per millimetre.
    return m_zoom * logicalDpiX() / 25.4;
}

int PageView::pageAtMm(qreal y) const
{
    if (m_tops.isEmpty())
        return -1;
    // Finds the first top beyond y and steps back one. With tops 6 and 309, y = 308 gives page 0
    // and y = 309 gives page 1; a y above the first top is held at page 0. The gap below a page
    // therefore counts as that page.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return int(std::max<qsizetype>(0, (after - m_tops.cbegin()) - 1));
}

int PageView::currentPage() const
{
    // A page whose top is in view counts from its top, so that paging lands
    // on the page asked for at any zoom.
    return pageAtMm(verticalScrollBar()->value() / pixelsPerMm() + gapMm);
}

void PageView::showPage(int page)
{
    if (page < 0 || page >= m_tops.size())
        return;
    // Stops half a gap above the page. For a top of 309 the view starts at 306, and currentPage
    // adds 6 to get 312, which is past 309 even after rounding to whole pixels. notifyPage is
    // called as well because an unchanged bar value causes no scroll, though the scale may have
    // changed.
    verticalScrollBar()->setValue(int(std::lround((m_tops.at(page) - gapMm / 2) * pixelsPerMm())));
    notifyPage();
}

void PageView::setZoom(qreal zoom)
{
    // Cleared before the early return, so asking for the zoom already shown still ends the fit and
    // later resizes keep that zoom.
    m_fit = Fit::None;
    const qreal bounded = std::clamp(zoom, minZoom, maxZoom);
    if (bounded == m_zoom)
        return;
    // The page in view stays in view.
    const int page = currentPage();
    // Measured at the old scale, in millimetres from the page's top; negative when the view starts
    // in the gap above it.
    const qreal into = page >= 0 ? verticalScrollBar()->value() / pixelsPerMm() - m_tops.at(page) : 0;
    m_zoom = bounded;
    // The range must grow first, or the bar would cut the new position to its old maximum.
    updateScrollBars();
    if (page >= 0)
        verticalScrollBar()->setValue(int(std::lround((m_tops.at(page) + into) * pixelsPerMm())));
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PageView::setFit(Fit fit)
{
    m_fit = fit;
    // Read before applyFit changes the scale that the bar's value is interpreted with.
    const int page = currentPage();
    applyFit();
    updateScrollBars();
    showPage(page);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PageView::zoomIn()
{
    setZoom(m_zoom * zoomStep);
}

void PageView::zoomOut()
{
    setZoom(m_zoom / zoomStep);
}

void PageView::applyFit()
{
    if (m_fit == Fit::None || m_sizes.isEmpty())
        return;
    const qreal dpmm = logicalDpiX() / 25.4;
    // For a widest page of 210 mm the column is 222 mm, so at 96 dpi a viewport about 839 pixels
    // wide gives zoom 1.
    const qreal byWidth = viewport()->width() / ((m_widest + 2 * gapMm) * dpmm);
    qreal zoom = byWidth;
    if (m_fit == Fit::WholePage) {
        // Only the current page's height counts here, while the width stays that of the widest
        // page.
        const QSizeF page = m_sizes.at(std::max(0, currentPage()));
        zoom = std::min(byWidth, viewport()->height() / ((page.height() + gapMm) * dpmm));
    }
    m_zoom = std::clamp(zoom, minZoom, maxZoom);
}

void PageView::updateScrollBars()
{
    const qreal scale = pixelsPerMm();
    const int width = int(std::ceil((m_widest + 2 * gapMm) * scale));
    const int height = int(std::ceil((m_height + gapMm) * scale));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

QRectF PageView::pageRect(int page) const
{
    const qreal scale = pixelsPerMm();
    const QSizeF size = m_sizes.at(page) * scale;
    const qreal columnWidth = (m_widest + 2 * gapMm) * scale;
    // Narrower than the view, the column stands in its middle.
    const qreal left = columnWidth < viewport()->width()
        ? (viewport()->width() - size.width()) / 2
        : (columnWidth - size.width()) / 2 - horizontalScrollBar()->value();
    // The top is rounded before the whole-pixel scroll value is taken off, so a page keeps the
    // same pixel alignment while scrolling.
    return QRectF(QPointF(std::round(left), std::round(m_tops.at(page) * scale) - verticalScrollBar()->value()), size);
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (m_tops.isEmpty())
        return;
    const qreal scale = pixelsPerMm();
    const qreal top = verticalScrollBar()->value() / scale;
    const qreal bottom = (verticalScrollBar()->value() + viewport()->height()) / scale;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Tops ascend, so the loop can stop at the first page that starts below the view.
    for (int page = pageAtMm(top); page >= 0 && page < m_tops.size() && m_tops.at(page) < bottom; ++page) {
        const QRectF paper = pageRect(page);
        if (!paper.intersects(event->rect()))
            continue;
        painter.fillRect(paper.translated(2, 2), palette().color(QPalette::Shadow));
        painter.fillRect(paper, Qt::white);
        painter.save();
        // The clip keeps the page's drawing on its paper, and the shifted origin lets the source
        // and the match box use page coordinates.
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        m_source.paintPage(page, painter, scale);
        if (page == m_matchPage) {
            const QRectF mark(m_matchBox.topLeft() * scale, m_matchBox.size() * scale);
            painter.fillRect(mark, QColor(255, 200, 0, 110));
            painter.setPen(QPen(QColor(230, 120, 0), 2));
            painter.drawRect(mark);
        }
        painter.restore();
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fit != Fit::None) {
        const int page = currentPage();
        applyFit();
        updateScrollBars();
        showPage(page);
        emit zoomChanged(m_zoom);
    } else {
        updateScrollBars();
    }
}

void PageView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dx);
    Q_UNUSED(dy);
    viewport()->update();
    notifyPage();
}

void PageView::showMatch(int page, const QRectF &box)
{
    if (page < 0 || page >= m_tops.size())
        return;
    m_matchPage = page;
    m_matchBox = box;
    const qreal scale = pixelsPerMm();
    const qreal y = (m_tops.at(page) + box.center().y()) * scale;
    const qreal viewTop = verticalScrollBar()->value();
    // Asks for a full box height on both sides of the centre: a box 20 pixels high centred at 500
    // needs 480 to 520 in view, or the view is centred on it.
    if (y - box.height() * scale < viewTop || y + box.height() * scale > viewTop + viewport()->height())
        verticalScrollBar()->setValue(int(std::lround(y - viewport()->height() / 2.0)));
    // Taken in viewport coordinates, with the horizontal scroll already subtracted, so the
    // correction is added to the bar's present value.
    const QRectF onScreen = pageRect(page);
    const qreal x = onScreen.left() + box.center().x() * scale;
    if (x < 0 || x > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value()
                                        + int(std::lround(x - viewport()->width() / 2.0)));
    viewport()->update();
    notifyPage();
}

void PageView::notifyPage()
{
    const int page = currentPage();
    if (page != m_lastPage) {
        m_lastPage = page;
        const QString before = m_pageText;
        // The cache is replaced before the accessibility event goes out, because a reader
        // answering it reads the text back through currentPageText.
        m_pageText = pageText(page);
        setAccessibleDescription(m_pageText);
        QAccessibleTextUpdateEvent changed(this, 0, before, m_pageText);
        QAccessible::updateAccessibility(&changed);
        emit currentPageChanged(page);
    }
}

// A text belongs to the line whose first text spans its middle.
QString PageView::pageText(int page) const
{
    if (page < 0 || page >= m_tops.size())
        return QString();
    QList<report::PlacedText> texts = m_source.pageTexts(page);
    std::stable_sort(texts.begin(), texts.end(), [](const report::PlacedText &a, const report::PlacedText &b) {
        return a.box.top() < b.box.top();
    });
    QStringList lines;
    QList<report::PlacedText> line;
    auto endLine = [&lines, &line] {
        std::stable_sort(line.begin(), line.end(), [](const report::PlacedText &a, const report::PlacedText &b) {
            return a.box.left() < b.box.left();
        });
        QStringList words;
        for (const report::PlacedText &text : line) {
            if (!text.text.trimmed().isEmpty())
                words.append(text.text.simplified());
        }
        if (!words.isEmpty())
            lines.append(words.join(QLatin1Char(' ')));
        line.clear();
    };
    for (const report::PlacedText &text : texts) {
        // The sort puts the highest text first in its line. If that box spans 10 to 14, a text
        // centred at 13 joins it and one centred at 15 starts a new line.
        if (!line.isEmpty() && text.box.center().y() > line.first().box.bottom())
            endLine();
        line.append(text);
    }
    // No later text closes the last line.
    endLine();
    return lines.join(QLatin1Char('\n'));
}
