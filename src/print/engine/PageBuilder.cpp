#include "print/engine/PageBuilder.h"

#include <QLocale>
#include <algorithm>
#include <optional>

#include "print/engine/BandPlan.h"
#include "print/engine/BoundText.h"
#include "print/engine/Paper.h"
#include "print/engine/Picture.h"
#include "print/engine/TextBinder.h"

namespace report {
namespace {

// Stored lengths are exact to about 0.01 mm: a band that ends within that of
// the bottom margin still fits.
constexpr qreal tolerance = 0.01;
// Bands placed between looks at the clock.
constexpr int bandsPerCheck = 16;
// A rounded rectangle without its own corner size rounds this share of its
// shorter side.
constexpr qreal defaultCurve = 0.125;

} // namespace

// The builder's working records live in the engine's namespace, not in this
// file's own: ReportBuilder::Impl, a member of a public class, holds them.

// An emphasis of a text object: the style its text takes while the
// condition holds.
struct BoundHighlight
{
    BoundCondition condition;
    qint32 style = 0;
};

struct BoundView
{
    BoundText text;
    qint32 style = 0;
    qint32 name = -1;
    QList<BoundHighlight> highlights; // the first that holds applies
    qint32 image = -1; // a picture's, when it decoded
    QRectF imageRect; // where in the box it is drawn
};

struct BoundBand
{
    const Band *band = nullptr;
    QList<BoundView> views;
    qint32 frameStyle = -1;
    qint32 name = -1;
    const Dataset *dataset = nullptr; // the rows a data band prints
};

// A text that shows the page count, to be shown again once it is known.
struct LateText
{
    qsizetype page;
    qsizetype item;
    BoundText text;
    PrintState state;
};

// Where the build stands in one data band's rows.
struct DataRun
{
    int row = 0;
    bool started = false;
    QStringList groupValues; // the current group's value at each level
    int groupStart = 0; // the first row of the innermost group
};

class ReportBuilder::Impl
{
public:
    Impl(const Definition &definition, const QHash<QString, const Dataset *> &datasets, BuildLimits limits,
         const QDateTime &moment)
        : m_definition(definition),
          m_datasets(datasets),
          m_limits(limits),
          m_moment(moment)
    {
    }

    bool buildUntil(const QDeadlineTimer &deadline);
    void finish(bool whole);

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
    void stepData();
    void beginPage(const ReportPage &page);
    BoundBand bindBand(const Band &band);
    const BoundBand &bound(const Band *band) const;
    qreal chainHeight(const QList<const Band *> &bands) const;
    void startSheet(bool first);
    void closeSheet(bool last);
    void placeChain(const Band *band);
    void place(const BoundBand &band);
    void draw(const BoundBand &band);
    void checkLimits();
    void checkDatasets();

    Phase m_phase = Phase::NextPage;
    qsizetype m_pageIndex = -1;
    qsizetype m_band = 0;
    int m_order = 0; // objects bound so far, the order of their errors
    qsizetype m_items = 0;
    qsizetype m_characters = 0;

    // The bands of the template page being built, bound by m_binder in the
    // page's order; the bands go before the binder they use.
    std::unique_ptr<TextBinder> m_binder;
    BandPlan m_plan;
    QList<BoundBand> m_bound;
    QList<QList<std::optional<BoundText>>> m_groupKeys; // per data band, the outermost group first
    DataRun m_run;
    // What repeats at the top of a new sheet while a data band's rows print.
    bool m_headersOpen = false;
    int m_openGroups = 0;

    PrintState m_state;
    PrintState m_drawn; // as the last band was drawn, for the page footer
    QList<LateText> m_late;
    QPageLayout m_layout;
    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_footerTop = 0; // the page footer's top: the bands' bottom
    qreal m_y = 0;
    qreal m_bodyTop = 0; // below the page header
    int m_sheets = 0; // of the template page
    bool m_sheetOpen = false;
};

bool ReportBuilder::Impl::buildUntil(const QDeadlineTimer &deadline)
{
    int sinceCheck = 0;
    while (!m_finished) {
        step();
        checkDatasets();
        if (!m_stopMessage.isEmpty()) {
            finish(false);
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
        if (m_sheetOpen)
            closeSheet(true);
        if (++m_pageIndex >= m_definition.pages.size()) {
            finish(true);
            return;
        }
        beginPage(m_definition.pages.at(m_pageIndex));
        m_phase = Phase::Data;
        m_band = 0;
        m_run = {};
        return;
    case Phase::Data:
        if (m_band >= m_plan.data.size()) {
            m_phase = Phase::Summary;
            m_band = 0;
            return;
        }
        stepData();
        return;
    case Phase::Summary:
        if (m_band >= m_plan.summaries.size()) {
            m_phase = Phase::NextPage;
            return;
        }
        placeChain(m_plan.summaries.at(m_band++));
        return;
    }
}

// One row of the current data band with the group footers and headers
// around it, or its header before the first row and its footers after the
// last.
void ReportBuilder::Impl::stepData()
{
    const DataPlan &plan = m_plan.data.at(m_band);
    const Dataset *dataset = bound(plan.data).dataset;
    const auto groups = int(plan.groups.size());
    if (!m_run.started) {
        m_run.started = true;
        if (!dataset || !dataset->hasRow(0)) {
            ++m_band;
            m_run = {};
            return;
        }
        m_state.rows[dataset] = 0;
        for (const Band *header : plan.headers)
            placeChain(header);
        m_headersOpen = true;
        return;
    }
    if (!dataset->hasRow(m_run.row)) {
        for (int g = groups - 1; g >= 0; --g) {
            m_openGroups = g + 1;
            if (plan.groups.at(g).footer)
                placeChain(plan.groups.at(g).footer);
        }
        m_openGroups = 0;
        m_headersOpen = false;
        for (const Band *footer : plan.footers)
            placeChain(footer);
        ++m_band;
        m_run = {};
        return;
    }

    // The outermost group whose value changes with this row; groups inside
    // it change too.
    const int row = m_run.row;
    QStringList values;
    if (groups > 0) {
        PrintState next = m_state;
        next.rows[dataset] = row;
        for (const auto &key : m_groupKeys.at(m_band))
            values.append(key ? key->value(next) : QString());
    }
    int changed = groups;
    for (int g = 0; g < groups; ++g) {
        if (row == 0 || values.at(g) != m_run.groupValues.at(g)) {
            changed = g;
            break;
        }
    }
    // The footers close the groups with the previous row still current.
    if (row > 0) {
        for (int g = groups - 1; g >= changed; --g) {
            m_openGroups = g + 1;
            if (plan.groups.at(g).footer)
                placeChain(plan.groups.at(g).footer);
        }
    }
    m_state.rows[dataset] = row;
    m_state.line = row + 1;
    m_run.groupValues = values;
    if (changed < groups)
        m_run.groupStart = row;
    m_state.lineInGroup = row - m_run.groupStart + 1;
    for (int g = changed; g < groups; ++g) {
        m_openGroups = g;
        placeChain(plan.groups.at(g).header);
    }
    m_openGroups = groups;
    placeChain(plan.data);
    ++m_run.row;
}

void ReportBuilder::Impl::finish(bool whole)
{
    m_finished = true;
    if (whole) {
        // The page count is known now.
        m_state.totalPages = int(m_report.pages.size());
        for (LateText &late : m_late) {
            late.state.totalPages = m_state.totalPages;
            m_report.pages[late.page].setText(late.item, late.text.evaluate(late.state));
        }
    }
    m_late.clear();
    // The template and the bound texts are not needed by the pages.
    m_bound.clear();
    m_groupKeys.clear();
    m_plan = {};
    m_binder.reset();
    m_definition = Definition();
    m_datasets.clear();
    if (!m_report.pages.isEmpty())
        m_report.pages.last().squeeze();
    m_report.errors = m_errors.texts();
}

void ReportBuilder::Impl::beginPage(const ReportPage &page)
{
    m_bound.clear();
    m_binder = std::make_unique<TextBinder>(page, m_datasets, m_moment, &m_errors);
    if (m_pageIndex == 0) {
        for (const QString &element : m_definition.unread)
            m_errors.add(m_order++, QStringLiteral("未対応の要素: %1").arg(element));
    }
    m_plan = planBands(page);
    for (const QString &problem : m_plan.problems)
        m_errors.add(m_order++, problem);
    for (const Band &band : page.bands)
        m_bound.append(bindBand(band));
    m_groupKeys.clear();
    for (const DataPlan &data : m_plan.data) {
        QList<std::optional<BoundText>> keys;
        for (const DataPlan::Group &group : data.groups)
            keys.append(m_binder->bindGroupKey(*group.header, m_order++));
        m_groupKeys.append(keys);
    }

    m_state.rows.clear();
    for (const Dataset *dataset : m_datasets)
        m_state.rows.insert(dataset, dataset->hasRow(0) ? 0 : -1);
    m_state.line = 0;
    m_state.lineInGroup = 0;
    m_drawn = m_state;
    m_layout = pageLayout(page);
    const QRectF paper = m_layout.fullRect(QPageLayout::Millimeter);
    m_left = page.margins.left();
    m_top = page.margins.top();
    qreal footers = 0;
    for (const Band *footer : m_plan.pageFooters)
        footers += chainHeight(m_plan.chain(footer));
    m_footerTop = paper.height() - page.margins.bottom() - footers;
    m_sheets = 0;
    startSheet(true);
}

BoundBand ReportBuilder::Impl::bindBand(const Band &band)
{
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
        BoundView v;
        ItemStyle style = ItemStyle::fromTemplate(view.style);
        v.name = m_report.addName(view.name);
        switch (view.kind) {
        case ViewKind::Memo:
            v.text = m_binder->bind(view, order);
            for (const Highlight &highlight : view.highlights) {
                auto condition = m_binder->bindCondition(view.name, highlight.condition, order);
                if (!condition)
                    continue;
                ItemStyle emphasis = style;
                emphasis.font.style = highlight.fontStyle;
                emphasis.font.color = highlight.fontColor;
                v.highlights.append({std::move(*condition), m_report.addStyle(emphasis)});
            }
            break;
        case ViewKind::Line:
            break;
        case ViewKind::Picture: {
            QString error;
            const PlacedPicture picture =
                placePicture(view.picture, QRectF(QPointF(), view.rect.size()), view.fit, &error);
            if (!error.isEmpty())
                m_errors.add(order, QStringLiteral("%1: %2").arg(view.name, error));
            if (!picture.image.isNull()) {
                v.image = m_report.addImage(picture.image);
                v.imageRect = picture.rect;
            }
            break;
        }
        case ViewKind::Shape:
            style.fill = view.fill;
            style.shape = view.shape;
            style.radius =
                view.curve > 0 ? view.curve : qMin(qAbs(view.rect.width()), qAbs(view.rect.height())) * defaultCurve;
            break;
        }
        v.style = m_report.addStyle(style);
        bound.views.append(std::move(v));
    }
    if (band.kind == BandKind::MasterData) {
        bound.dataset = m_datasets.value(band.dataSetName);
        if (!bound.dataset)
            m_errors.add(m_order++, QStringLiteral("%1: 不明なデータセット \"%2\"").arg(band.name, band.dataSetName));
    }
    return bound;
}

const BoundBand &ReportBuilder::Impl::bound(const Band *band) const
{
    return m_bound.at(band - m_definition.pages.at(m_pageIndex).bands.constData());
}

qreal ReportBuilder::Impl::chainHeight(const QList<const Band *> &bands) const
{
    qreal height = 0;
    for (const Band *band : bands)
        height += qMax<qreal>(0, band->rect.height());
    return height;
}

// The title on the first sheet, the page header and, while a data band's
// rows go on, its headers and open group headers marked to repeat.
void ReportBuilder::Impl::startSheet(bool first)
{
    if (!m_stopMessage.isEmpty())
        return;
    if (m_sheetOpen)
        closeSheet(false);
    m_report.pages.append({m_layout, {}, {}, {}});
    m_sheetOpen = true;
    ++m_sheets;
    m_state.page = int(m_report.pages.size());
    m_y = m_top;
    m_bodyTop = m_y;
    if (first) {
        for (const Band *title : m_plan.titles) {
            for (const Band *band : m_plan.chain(title))
                draw(bound(band));
        }
    }
    for (const Band *header : m_plan.pageHeaders) {
        if (m_sheets == 1 && !header->printOnFirstPage)
            continue;
        for (const Band *band : m_plan.chain(header))
            draw(bound(band));
    }
    if (m_phase == Phase::Data && m_band < m_plan.data.size()) {
        const DataPlan &plan = m_plan.data.at(m_band);
        QList<const Band *> repeated;
        if (m_headersOpen) {
            for (const Band *header : plan.headers) {
                if (header->reprintOnNewPage)
                    repeated.append(header);
            }
        }
        for (int g = 0; g < m_openGroups && g < plan.groups.size(); ++g) {
            if (plan.groups.at(g).header->reprintOnNewPage)
                repeated.append(plan.groups.at(g).header);
        }
        for (const Band *header : repeated) {
            for (const Band *band : m_plan.chain(header))
                draw(bound(band));
        }
    }
    m_bodyTop = m_y;
}

// The page footer at the bottom of the sheet, unless marked to skip the
// first or last one.
void ReportBuilder::Impl::closeSheet(bool last)
{
    m_sheetOpen = false;
    m_y = m_footerTop;
    // The footer shows the rows of its own sheet.
    const PrintState current = m_state;
    m_state = m_drawn;
    m_state.page = current.page;
    for (const Band *footer : m_plan.pageFooters) {
        const bool skip = (m_sheets == 1 && !footer->printOnFirstPage) || (last && !footer->printOnLastPage);
        for (const Band *band : m_plan.chain(footer)) {
            if (!skip)
                draw(bound(band));
            else
                m_y += band->rect.height();
        }
    }
    m_state = current;
    m_report.pages.last().squeeze();
}

void ReportBuilder::Impl::placeChain(const Band *band)
{
    for (const Band *link : m_plan.chain(band))
        place(bound(link));
}

void ReportBuilder::Impl::place(const BoundBand &band)
{
    // A band taller than a whole sheet goes where it is rather than starting
    // sheets without end.
    const bool hasBody = m_y > m_bodyTop + tolerance;
    if (hasBody && (band.band->startNewPage || m_y + band.band->rect.height() > m_footerTop + tolerance))
        startSheet(false);
    draw(band);
}

void ReportBuilder::Impl::draw(const BoundBand &bound)
{
    if (!m_stopMessage.isEmpty())
        return;
    const Band &band = *bound.band;
    const QPointF origin(m_left + band.rect.left(), m_y);
    const qsizetype pageIndex = m_report.pages.size() - 1;
    PreparedPage &page = m_report.pages.last();
    const qsizetype itemsBefore = page.items.size();
    const qsizetype textBefore = page.text.size();
    if (bound.frameStyle >= 0)
        page.addText(QRectF(origin, band.rect.size()), bound.frameStyle, {}, bound.name);
    for (qsizetype i = 0; i < band.views.size(); ++i) {
        const View &view = band.views.at(i);
        const BoundView &v = bound.views.at(i);
        const QRectF rect = view.rect.translated(origin);
        switch (view.kind) {
        case ViewKind::Line:
            page.addLine(QLineF(rect.topLeft(), rect.bottomRight()), v.style, v.name);
            break;
        case ViewKind::Shape:
            page.addShape(rect, v.style, v.name);
            break;
        case ViewKind::Picture:
            if (v.image >= 0)
                page.addPicture(v.imageRect.translated(rect.topLeft()), v.style, v.image, v.name);
            if (view.style.frame.sides)
                page.addText(rect, v.style, {}, v.name);
            break;
        case ViewKind::Memo: {
            qint32 style = v.style;
            if (!v.highlights.isEmpty()) {
                const QString value = v.text.value(m_state);
                const auto holds =
                    std::find_if(v.highlights.cbegin(), v.highlights.cend(),
                                 [&](const BoundHighlight &h) { return h.condition.holds(m_state, value); });
                if (holds != v.highlights.cend())
                    style = holds->style;
            }
            if (v.text.needsPageCount())
                m_late.append({pageIndex, page.items.size(), v.text, m_state});
            page.addText(rect, style, v.text.evaluate(m_state), v.name);
            break;
        }
        }
    }
    m_items += page.items.size() - itemsBefore;
    m_characters += page.text.size() - textBefore;
    m_y += band.rect.height();
    m_drawn = m_state;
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

// Pages built from rows that stopped short would look whole: the build
// stops where a dataset failed to read.
void ReportBuilder::Impl::checkDatasets()
{
    for (const Dataset *dataset : std::as_const(m_datasets)) {
        if (const QString error = dataset->error(); !error.isEmpty()) {
            m_stopMessage = QStringLiteral("記録を読み込めなかったため、%1ページ目で作成を止めました。\n%2")
                                .arg(m_report.pages.size())
                                .arg(error);
            return;
        }
    }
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

PreparedReport build(const Definition &definition, const QHash<QString, const Dataset *> &datasets, BuildLimits limits,
                     const QDateTime &moment)
{
    ReportBuilder builder(definition, datasets, limits, moment);
    builder.buildUntil(QDeadlineTimer::Forever);
    return builder.takeReport();
}

} // namespace report
