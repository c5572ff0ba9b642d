/*
 * Serves pages for showing, printing and searching from either a finished report or a builder
 * advanced in slices. Both sources draw through renderPage and search through placedTexts, so they
 * differ only in where the report comes from. In the building source everything hangs on the
 * builder pointer: once it is dropped, the page count falls to 0, the state reads stopped and
 * report() hands out the empty report.
 */
#include "print/engine/PageSource.h"

#include "print/engine/Renderer.h"

namespace report {

QList<PlacedText> placedTexts(const PreparedPage &page)
{
    QList<PlacedText> texts;
    for (const Item &item : page.items) {
        if (item.kind == ItemKind::Text && item.count > 0)
            texts.append({item.rect(), page.textOf(item).toString()});
    }
    return texts;
}

QPageLayout PreparedSource::pageLayout(int page) const
{
    return m_report.pages.at(page).layout;
}

void PreparedSource::paintPage(int page, QPainter &painter, qreal pixelsPerMm) const
{
    renderPage(m_report, page, painter, pixelsPerMm);
}

QList<PlacedText> PreparedSource::pageTexts(int page) const
{
    return placedTexts(m_report.pages.at(page));
}

BuildingSource::BuildingSource(const Definition &definition, const QHash<QString, const Dataset *> &datasets,
                               BuildLimits limits)
    : m_builder(std::make_unique<ReportBuilder>(definition, datasets, limits))
{
}

int BuildingSource::pageCount() const
{
    return m_builder ? m_builder->pagesDone() : 0;
}

PageSource::State BuildingSource::state() const
{
    // Stopped is tested before finished, so a build that hit a limit can never pass for whole.
    if (!m_builder || m_builder->stopped())
        return State::Stopped;
    return m_builder->finished() ? State::Finished : State::Building;
}

QString BuildingSource::stopMessage() const
{
    return m_builder ? m_builder->stopMessage() : QString();
}

void BuildingSource::buildMore(const QDeadlineTimer &deadline)
{
    if (m_builder && !m_builder->finished())
        m_builder->buildUntil(deadline);
}

void BuildingSource::abandon()
{
    // A finished build keeps its pages; only an unfinished one is freed.
    if (m_builder && !m_builder->finished())
        m_builder.reset();
}

QPageLayout BuildingSource::pageLayout(int page) const
{
    return report().pages.at(page).layout;
}

void BuildingSource::paintPage(int page, QPainter &painter, qreal pixelsPerMm) const
{
    renderPage(report(), page, painter, pixelsPerMm);
}

QList<PlacedText> BuildingSource::pageTexts(int page) const
{
    return placedTexts(report().pages.at(page));
}

const PreparedReport &BuildingSource::report() const
{
    return m_builder ? m_builder->report() : m_abandoned;
}

} // namespace report
