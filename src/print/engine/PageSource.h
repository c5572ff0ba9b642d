#pragma once
#include <QDeadlineTimer>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "print/engine/Definition.h"
#include "print/engine/PageBuilder.h"
#include "print/engine/PreparedReport.h"

class QPainter;

namespace report {

// A text of a page and where it lies, in millimetres from the paper's
// top-left corner, for finding text.
struct PlacedText
{
    QRectF box;
    QString text;
};

// Pages to show, print and save, whether built all at once or a slice at a
// time while they are shown.
class PageSource
{
public:
    enum class State { Building, Finished, Stopped };

    virtual ~PageSource() = default;

    // The pages that can be shown; more come while building.
    virtual int pageCount() const = 0;
    virtual State state() const = 0;
    // Why building stopped before the end.
    virtual QString stopMessage() const { return {}; }
    // What building found wrong, told once it is finished.
    virtual QStringList errors() const { return {}; }
    // Builds a further slice until the deadline.
    virtual void buildMore(const QDeadlineTimer &deadline) { Q_UNUSED(deadline); }
    // Stops building and frees the pages.
    virtual void abandon() {}

    virtual QPageLayout pageLayout(int page) const = 0;
    // Draws the page with the paper's top-left corner at the painter's
    // origin.
    virtual void paintPage(int page, QPainter &painter, qreal pixelsPerMm) const = 0;
    virtual QList<PlacedText> pageTexts(int page) const = 0;

    // Every page is there: only then may it be printed or saved.
    bool whole() const { return state() == State::Finished; }
};

// Pages that are all built, such as a summary put together in one go.
class PreparedSource : public PageSource
{
public:
    explicit PreparedSource(PreparedReport report)
        : m_report(std::move(report))
    {
    }

    int pageCount() const override { return int(m_report.pages.size()); }
    State state() const override { return State::Finished; }
    QPageLayout pageLayout(int page) const override;
    void paintPage(int page, QPainter &painter, qreal pixelsPerMm) const override;
    QList<PlacedText> pageTexts(int page) const override;

    const PreparedReport &report() const { return m_report; }

private:
    PreparedReport m_report;
};

// A report built from a template over datasets while its first pages are
// already shown.
class BuildingSource : public PageSource
{
public:
    // The datasets must outlive the source.
    BuildingSource(const Definition &definition, const QHash<QString, const Dataset *> &datasets,
                   BuildLimits limits = {});

    int pageCount() const override;
    State state() const override;
    QString stopMessage() const override;
    QStringList errors() const override { return report().errors; }
    void buildMore(const QDeadlineTimer &deadline) override;
    void abandon() override;
    QPageLayout pageLayout(int page) const override;
    void paintPage(int page, QPainter &painter, qreal pixelsPerMm) const override;
    QList<PlacedText> pageTexts(int page) const override;

    // The pages built so far, and at the end the expression errors.
    const PreparedReport &report() const;

private:
    std::unique_ptr<ReportBuilder> m_builder;
    PreparedReport m_abandoned; // empty, once the pages are freed
};

// The helpers both sources draw and search with.
QList<PlacedText> placedTexts(const PreparedPage &page);

} // namespace report
