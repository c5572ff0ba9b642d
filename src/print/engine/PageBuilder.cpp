#include "print/engine/PageBuilder.h"

#include <QLocale>
#include <algorithm>

#include "print/engine/BoundText.h"
#include "print/engine/Paper.h"
#include "print/engine/TextBinder.h"

namespace report {
namespace {

// Stored lengths are exact to about 0.01 mm: a band that ends within that of
// the bottom margin still fits.
constexpr qreal tolerance = 0.01;
// Bands placed between looks at the clock.
constexpr int bandsPerCheck = 16;

struct BoundBand
{
    const Band *band = nullptr;
    QList<BoundText> texts; // one per view
    QList<qint32> styles; // one per view, in the report's table
    QList<qint32> names;
    qint32 frameStyle = -1;
    qint32 name = -1;
    const Dataset *dataset = nullptr; // the rows a data band prints
};

} // namespace

class ReportBuilder::Impl
{
public:
    Impl(const Definition &definition, const QHash<QString, const Dataset *> &datasets, BuildLimits limits,
         const QDateTime &moment)
        : m_definition(definition), m_datasets(datasets), m_limits(limits), m_moment(moment)
    {
    }

    bool buildUntil(const QDeadlineTimer &deadline);
    void finish();

    // Copies share their data with the caller's; the bands are pointed to
    // and must not move.
    Definition m_definition;
    QHash<QString, const Dataset *> m_datasets;
    const BuildLimits m_limits;
    const QDateTime m_moment;
    PreparedReport m_report;
    ErrorList m_errors;
    QString m_stopMessage;
    bool m_finished = false;

private:
    enum class Phase { NextPage, Data, Summary };

    void step();
    void beginPage(const ReportPage &page);
    QList<BoundBand> bindBands(const ReportPage &page, BandKind kind);
    void startSheet(const QList<BoundBand> &leading);
    void place(const BoundBand &band);
    void draw(const BoundBand &band);
    void checkLimits();

    Phase m_phase = Phase::NextPage;
    qsizetype m_pageIndex = -1;
    qsizetype m_band = 0;
    int m_row = 0;
    int m_order = 0; // objects bound so far, the order of their errors
    qsizetype m_items = 0;
    qsizetype m_characters = 0;

    // The bands of the template page being built, bound by m_binder; the
    // bands go before the binder they use.
    std::unique_ptr<TextBinder> m_binder;
    QList<BoundBand> m_titles;
    QList<BoundBand> m_pageHeaders;
    QList<BoundBand> m_data;
    QList<BoundBand> m_summaries;

    PrintState m_state;
    QPageLayout m_layout;
    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_bottom = 0;
    qreal m_y = 0;
    qreal m_bodyTop = 0; // below the page header
};

bool ReportBuilder::Impl::buildUntil(const QDeadlineTimer &deadline)
{
    int sinceCheck = 0;
    while (!m_finished) {
        step();
        if (!m_stopMessage.isEmpty()) {
            finish();
            break;
        }
        if (++sinceCheck == bandsPerCheck) {
            sinceCheck = 0;
            if (deadline.hasExpired())
                break;
        }
    }
    return !m_finished;
}

void ReportBuilder::Impl::step()
{
    switch (m_phase) {
    case Phase::NextPage:
        if (++m_pageIndex >= m_definition.pages.size()) {
            finish();
            return;
        }
        beginPage(m_definition.pages.at(m_pageIndex));
        m_phase = Phase::Data;
        m_band = 0;
        m_row = 0;
        return;
    case Phase::Data: {
        if (m_band >= m_data.size()) {
            m_phase = Phase::Summary;
            m_band = 0;
            return;
        }
        const BoundBand &band = m_data.at(m_band);
        if (!band.dataset || m_row >= band.dataset->rowCount()) {
            ++m_band;
            m_row = 0;
            return;
        }
        m_state.rows[band.dataset] = m_row++;
        place(band);
        return;
    }
    case Phase::Summary:
        if (m_band >= m_summaries.size()) {
            m_phase = Phase::NextPage;
            return;
        }
        place(m_summaries.at(m_band++));
        return;
    }
}

void ReportBuilder::Impl::finish()
{
    m_finished = true;
    // The template and the bound texts are not needed by the pages.
    m_titles.clear();
    m_pageHeaders.clear();
    m_data.clear();
    m_summaries.clear();
    m_binder.reset();
    m_definition = Definition();
    m_datasets.clear();
    if (!m_report.pages.isEmpty())
        m_report.pages.last().squeeze();
    m_report.errors = m_errors.texts();
}

void ReportBuilder::Impl::beginPage(const ReportPage &page)
{
    m_titles.clear();
    m_pageHeaders.clear();
    m_data.clear();
    m_summaries.clear();
    m_binder = std::make_unique<TextBinder>(page, m_datasets, m_moment, &m_errors);
    m_titles = bindBands(page, BandKind::ReportTitle);
    m_pageHeaders = bindBands(page, BandKind::PageHeader);
    m_data = bindBands(page, BandKind::MasterData);
    m_summaries = bindBands(page, BandKind::ReportSummary);

    m_state.rows.clear();
    for (const Dataset *dataset : m_datasets)
        m_state.rows.insert(dataset, dataset->rowCount() > 0 ? 0 : -1);
    m_layout = pageLayout(page);
    const QRectF paper = m_layout.fullRect(QPageLayout::Millimeter);
    m_left = page.margins.left();
    m_top = page.margins.top();
    m_bottom = paper.height() - page.margins.bottom();
    startSheet(m_titles);
}

// The bands of one kind, in their order in the designer.
QList<BoundBand> ReportBuilder::Impl::bindBands(const ReportPage &page, BandKind kind)
{
    QList<BoundBand> result;
    for (const Band &band : page.bands) {
        if (band.kind != kind)
            continue;
        BoundBand bound;
        bound.band = &band;
        bound.name = m_report.addName(band.name);
        if (band.frame.sides) {
            Style frame;
            frame.frame = band.frame;
            bound.frameStyle = m_report.addStyle(ItemStyle::fromTemplate(frame));
        }
        for (const View &view : band.views) {
            const int order = m_order++;
            bound.texts.append(view.kind == ViewKind::Memo ? m_binder->bind(view, order) : BoundText());
            bound.styles.append(m_report.addStyle(ItemStyle::fromTemplate(view.style)));
            bound.names.append(m_report.addName(view.name));
        }
        if (kind == BandKind::MasterData) {
            bound.dataset = m_datasets.value(band.dataSetName);
            if (!bound.dataset)
                m_errors.add(m_order++, QStringLiteral("%1: 不明なデータセット \"%2\"").arg(band.name, band.dataSetName));
        }
        result.append(bound);
    }
    std::stable_sort(result.begin(), result.end(), [](const BoundBand &a, const BoundBand &b) {
        return a.band->rect.top() < b.band->rect.top();
    });
    return result;
}

void ReportBuilder::Impl::startSheet(const QList<BoundBand> &leading)
{
    if (!m_report.pages.isEmpty())
        m_report.pages.last().squeeze();
    m_report.pages.append({m_layout, {}, {}, {}});
    m_state.page = int(m_report.pages.size());
    m_y = m_top;
    for (const BoundBand &band : leading)
        draw(band);
    for (const BoundBand &band : m_pageHeaders)
        draw(band);
    m_bodyTop = m_y;
}

void ReportBuilder::Impl::place(const BoundBand &band)
{
    // A band taller than a whole sheet goes where it is rather than starting
    // sheets without end.
    if (m_y + band.band->rect.height() > m_bottom + tolerance && m_y > m_bodyTop + tolerance)
        startSheet({});
    draw(band);
}

void ReportBuilder::Impl::draw(const BoundBand &bound)
{
    if (!m_stopMessage.isEmpty())
        return;
    const Band &band = *bound.band;
    const QPointF origin(m_left + band.rect.left(), m_y);
    PreparedPage &page = m_report.pages.last();
    const qsizetype itemsBefore = page.items.size();
    const qsizetype textBefore = page.text.size();
    if (bound.frameStyle >= 0)
        page.addText(QRectF(origin, band.rect.size()), bound.frameStyle, {}, bound.name);
    for (qsizetype i = 0; i < band.views.size(); ++i) {
        const View &view = band.views.at(i);
        const QRectF rect = view.rect.translated(origin);
        if (view.kind == ViewKind::Line)
            page.addLine(QLineF(rect.topLeft(), rect.bottomRight()), bound.styles.at(i), bound.names.at(i));
        else
            page.addText(rect, bound.styles.at(i), bound.texts.at(i).evaluate(m_state), bound.names.at(i));
    }
    m_items += page.items.size() - itemsBefore;
    m_characters += page.text.size() - textBefore;
    m_y += band.rect.height();
    checkLimits();
}

void ReportBuilder::Impl::checkLimits()
{
    const bool tooManyItems = m_items > m_limits.items;
    if (!tooManyItems && m_characters <= m_limits.characters)
        return;
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    const QString limit = tooManyItems ? QStringLiteral("%1 個の部品").arg(locale.toString(m_limits.items))
                                       : QStringLiteral("%1 文字").arg(locale.toString(m_limits.characters));
    m_stopMessage = QStringLiteral("帳票が大きすぎるため、%1ページ目で作成を止めました（1回に作れるのは%2までです）。")
                        .arg(m_report.pages.size())
                        .arg(limit);
}

ReportBuilder::ReportBuilder(const Definition &definition, const QHash<QString, const Dataset *> &datasets,
                             BuildLimits limits, const QDateTime &moment)
    : d(std::make_unique<Impl>(definition, datasets, limits, moment))
{
}

ReportBuilder::~ReportBuilder() = default;

bool ReportBuilder::buildUntil(const QDeadlineTimer &deadline)
{
    return d->buildUntil(deadline);
}

bool ReportBuilder::finished() const
{
    return d->m_finished;
}

bool ReportBuilder::stopped() const
{
    return !d->m_stopMessage.isEmpty();
}

QString ReportBuilder::stopMessage() const
{
    return d->m_stopMessage;
}

int ReportBuilder::pagesDone() const
{
    const auto built = int(d->m_report.pages.size());
    return d->m_finished ? built : qMax(0, built - 1);
}

const PreparedReport &ReportBuilder::report() const
{
    return d->m_report;
}

PreparedReport ReportBuilder::takeReport()
{
    return std::move(d->m_report);
}

PreparedReport build(const Definition &definition, const QHash<QString, const Dataset *> &datasets,
                     BuildLimits limits, const QDateTime &moment)
{
    ReportBuilder builder(definition, datasets, limits, moment);
    builder.buildUntil(QDeadlineTimer::Forever);
    return builder.takeReport();
}

} // namespace report
