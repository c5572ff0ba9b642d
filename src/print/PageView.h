#pragma once
#include <QAbstractScrollArea>
#include <QList>
#include <QRectF>
#include <QSizeF>

namespace report {
class PageSource;
}

// The pages of a source one below the other, drawn at a zoom where 1 is
// true size. Only the pages in view are drawn, so a report of any length
// scrolls alike; pages built later are added at the end.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Fit { None, Width, WholePage };

    explicit PageView(const report::PageSource &source, QWidget *parent = nullptr);

    // Takes in the pages the source has built since the last call.
    void addPages();
    int pageCount() const { return int(m_tops.size()); }
    // The page at the top of the view.
    int currentPage() const;
    void showPage(int page);

    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    void setFit(Fit fit);
    void zoomIn();
    void zoomOut();

    // Marks a found text, in millimetres on its page, and brings it into view.
    void showMatch(int page, const QRectF &box);

    // The texts of the page at the top of the view as a reader takes them
    // in: line by line from the top, left to right within a line. A screen
    // reader reads them through the view's text interface.
    const QString &currentPageText() const { return m_pageText; }

signals:
    void currentPageChanged(int page);
    void zoomChanged(qreal zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    qreal pixelsPerMm() const;
    void applyFit();
    void updateScrollBars();
    QRectF pageRect(int page) const; // in the viewport
    int pageAtMm(qreal y) const;
    void notifyPage();
    QString pageText(int page) const;

    const report::PageSource &m_source;
    QList<qreal> m_tops; // each page's top in millimetres down the column
    QList<QSizeF> m_sizes; // each page's paper in millimetres
    qreal m_height = 0; // the column's height in millimetres
    qreal m_widest = 0;
    qreal m_zoom = 1;
    Fit m_fit = Fit::None;
    int m_lastPage = -1;
    QString m_pageText;
    int m_matchPage = -1;
    QRectF m_matchBox;
};
