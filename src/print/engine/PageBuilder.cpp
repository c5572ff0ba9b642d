#include "print/engine/PageBuilder.h"

#include <algorithm>

#include "print/engine/BoundText.h"
#include "print/engine/Paper.h"
#include "print/engine/TextBinder.h"

namespace report {
namespace {

// Stored lengths are exact to about 0.01 mm: a band that ends within that of
// the bottom margin still fits.
constexpr qreal tolerance = 0.01;

struct BoundBand
{
    const Band *band = nullptr;
    QList<BoundText> texts; // one per view
    const Dataset *dataset = nullptr; // the rows a data band prints
};

class PageBuilder
{
public:
    PageBuilder(const QHash<QString, const Dataset *> &datasets, const QDateTime &moment)
        : m_datasets(datasets)
        , m_moment(moment)
    {
    }

    PreparedReport build(const Definition &definition);

private:
    void buildPage(const ReportPage &page);
    QList<BoundBand> bindBands(const ReportPage &page, BandKind kind, TextBinder &binder);
    void startSheet(const QList<BoundBand> &leading);
    void place(const BoundBand &band);
    void draw(const BoundBand &band);

    const QHash<QString, const Dataset *> &m_datasets;
    QDateTime m_moment;
    PreparedReport m_report;
    PrintState m_state;
    QPageLayout m_layout;
    QList<BoundBand> m_pageHeaders;
    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_bottom = 0;
    qreal m_y = 0;
    qreal m_bodyTop = 0; // below the page header
};

PreparedReport PageBuilder::build(const Definition &definition)
{
    for (const ReportPage &page : definition.pages)
        buildPage(page);
    return std::move(m_report);
}

void PageBuilder::buildPage(const ReportPage &page)
{
    TextBinder binder(page, m_datasets, m_moment, &m_report.errors);
    const QList<BoundBand> titles = bindBands(page, BandKind::ReportTitle, binder);
    m_pageHeaders = bindBands(page, BandKind::PageHeader, binder);
    const QList<BoundBand> data = bindBands(page, BandKind::MasterData, binder);
    const QList<BoundBand> summaries = bindBands(page, BandKind::ReportSummary, binder);

    m_state.rows.clear();
    for (const Dataset *dataset : m_datasets)
        m_state.rows.insert(dataset, dataset->rowCount() > 0 ? 0 : -1);
    m_layout = pageLayout(page);
    const QRectF paper = m_layout.fullRect(QPageLayout::Millimeter);
    m_left = page.margins.left();
    m_top = page.margins.top();
    m_bottom = paper.height() - page.margins.bottom();

    startSheet(titles);
    for (const BoundBand &band : data) {
        if (!band.dataset)
            continue;
        for (int row = 0; row < band.dataset->rowCount(); ++row) {
            m_state.rows[band.dataset] = row;
            place(band);
        }
    }
    for (const BoundBand &band : summaries)
        place(band);
}

// The bands of one kind, in their order in the designer.
QList<BoundBand> PageBuilder::bindBands(const ReportPage &page, BandKind kind, TextBinder &binder)
{
    QList<BoundBand> result;
    for (const Band &band : page.bands) {
        if (band.kind != kind)
            continue;
        BoundBand bound{&band, {}, nullptr};
        for (const View &view : band.views)
            bound.texts.append(view.kind == ViewKind::Memo ? binder.bind(view) : BoundText());
        if (kind == BandKind::MasterData) {
            bound.dataset = m_datasets.value(band.dataSetName);
            if (!bound.dataset)
                m_report.errors.append(QStringLiteral("%1: unknown dataset \"%2\"").arg(band.name, band.dataSetName));
        }
        result.append(bound);
    }
    std::stable_sort(result.begin(), result.end(), [](const BoundBand &a, const BoundBand &b) {
        return a.band->rect.top() < b.band->rect.top();
    });
    return result;
}

void PageBuilder::startSheet(const QList<BoundBand> &leading)
{
    m_report.pages.append({m_layout, {}});
    m_state.page = int(m_report.pages.size());
    m_y = m_top;
    for (const BoundBand &band : leading)
        draw(band);
    for (const BoundBand &band : m_pageHeaders)
        draw(band);
    m_bodyTop = m_y;
}

void PageBuilder::place(const BoundBand &band)
{
    // A band taller than a whole sheet goes where it is rather than starting
    // sheets without end.
    if (m_y + band.band->rect.height() > m_bottom + tolerance && m_y > m_bodyTop + tolerance)
        startSheet({});
    draw(band);
}

void PageBuilder::draw(const BoundBand &bound)
{
    const Band &band = *bound.band;
    const QPointF origin(m_left + band.rect.left(), m_y);
    QList<Item> &items = m_report.pages.last().items;
    if (band.frame.sides) {
        Style frame;
        frame.frame = band.frame;
        items.append({ViewKind::Memo, band.name, QRectF(origin, band.rect.size()), frame, {}});
    }
    for (qsizetype i = 0; i < band.views.size(); ++i) {
        const View &view = band.views.at(i);
        items.append({ view.kind, view.name, view.rect.translated(origin), view.style,
            view.kind == ViewKind::Memo ? bound.texts.at(i).evaluate(m_state) : QString() });
    }
    m_y += band.rect.height();
}

} // namespace

PreparedReport build(
    const Definition &definition, const QHash<QString, const Dataset *> &datasets, const QDateTime &moment)
{
    return PageBuilder(datasets, moment).build(definition);
}

} // namespace report
