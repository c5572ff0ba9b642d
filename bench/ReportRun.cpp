/*
 * Measures writing the report of a whole log as a PDF, once by the report's own renderer and once
 * by plain painter calls. Both runs load the log through LoadedLog, read the same template and
 * build the same pages before the clock starts. ours() hands these to the renderer; floor() first
 * lets Flattener turn them into text and line strokes and then replays those. The two "ms" values
 * therefore compare drawing and writing, without loading or building.
 */
#include "ReportRun.h"

#include "Probe.h"
#include "SilentNotifier.h"
#include "print/engine/Dataset.h"
#include "print/engine/Fonts.h"
#include "print/engine/PageBuilder.h"
#include "print/engine/Renderer.h"
#include "print/engine/TemplateReader.h"
#include "print/engine/Units.h"
#include "store/RecordList.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

namespace {

const QString DatasetName = QStringLiteral("frxDBDataset1");
const QString TemplateFile = QStringLiteral("bppr.fr3");

// The record list as the report reads it, as the print run hands it over.
class ListRows : public report::Dataset
{
public:
    // Holds a reference, so the list has to outlive this object; rows loaded later show through
    // it.
    explicit ListRows(const RecordList &list)
        : m_list(list)
    {
    }
    int rowCount() const override { return m_list.count(); }
    bool hasField(const QString &field) const override { return m_list.fieldIndex(field) >= 0; }
    QString value(int row, const QString &field) const override { return m_list.text(row, m_list.fieldIndex(field)); }

private:
    const RecordList &m_list;
};

// The store and the record list over every day of the log, loaded the way
// the print page loads a range: from the first to the last day.
class LoadedLog
{
public:
    explicit LoadedLog(const QString &dir)
        : m_store(m_dm, &m_nobody)
    {
        // This comes first, since the store, the template and the PDF are all found by names
        // relative to the current directory.
        QDir::setCurrent(dir);
        m_store.uqCdb();
        // Dates are text with the year first, so min and max in text order are the earliest and
        // latest day. The pattern leaves out values not shaped like 2024/05/10.
        m_dm.open(m_dm.qq, QStringLiteral("select min(DT), max(DT) from IBPLG where DT like '____/__/__'"));
        m_dm.qq.next();
        const QString first = m_dm.qq.value(0).toString();
        const QString last = m_dm.qq.value(1).toString();
        m_dm.qq.finish();
        m_store.stnm = QStringLiteral("IBPLG");
        m_store.swh = QStringLiteral(" where DT >= '%1' and DT <= '%2' order by CNT ").arg(first, last);
        // ucSql works from stnm and swh, so both are set before it; the list then loads the
        // statement from sqw.text.
        m_store.ucSql(1);
        m_list.reload(m_dm.csq(), m_store.sqw.text);
    }

    const report::Dataset &rows() const { return m_rows; }

private:
    // The order matters: m_store is built from m_dm and m_nobody and m_rows from m_list, and
    // members are made from top to bottom and destroyed in reverse.
    Tdm m_dm;
    SilentNotifier m_nobody;
    Store m_store;
    RecordList m_list;
    ListRows m_rows{m_list};
};

// One drawing call of the floor.
struct Stroke
{
    QString text; // empty for a line
    QRectF box;
    QLineF line;
    int flags = 0;
    // Index into Flattener::fonts(); -1 for a line.
    int font = -1;
    qreal penWidth = 0;
};

struct PlainPage
{
    QPageLayout layout;
    QList<Stroke> strokes;
};

int horizontal(report::HAlign align)
{
    switch (align) {
    case report::HAlign::Left:
        return Qt::AlignLeft;
    case report::HAlign::Center:
        return Qt::AlignHCenter;
    case report::HAlign::Right:
        return Qt::AlignRight;
    case report::HAlign::Block:
        return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
}

int vertical(report::VAlign align)
{
    switch (align) {
    case report::VAlign::Top:
        return Qt::AlignTop;
    case report::VAlign::Center:
        return Qt::AlignVCenter;
    case report::VAlign::Bottom:
        return Qt::AlignBottom;
    }
    return Qt::AlignTop;
}

// The built pages turned into plain strokes at the writer's resolution:
// boxes, lines and fonts in device pixels, frames as lines.
class Flattener
{
public:
    // Item sizes are in millimetres and an inch has 25.4 of them: at 1200 dpi the scale is about
    // 47.24, so 10 mm become 472.4 pixels.
    explicit Flattener(int dpi)
        : m_dpi(dpi),
          m_scale(dpi / 25.4)
    {
    }

    QList<PlainPage> pages(const report::PreparedReport &prepared)
    {
        QList<PlainPage> pages;
        for (const report::PreparedPage &page : prepared.pages) {
            PlainPage plain{page.layout, {}};
            for (const report::Item &item : page.items)
                add(prepared.styleOf(item), page, item, plain.strokes);
            pages.append(plain);
        }
        return pages;
    }

    const QList<QFont> &fonts() const { return m_fonts; }

private:
    void add(const report::ItemStyle &style, const report::PreparedPage &page, const report::Item &item,
             QList<Stroke> &strokes)
    {
        const QRectF box(item.rect().topLeft() * m_scale, item.rect().size() * m_scale);
        const qreal pen = style.pen.width * m_scale;
        if (item.kind == report::ItemKind::Line) {
            strokes.append({{}, {}, QLineF(box.topLeft(), box.bottomRight()), 0, -1, pen});
            return;
        }
        // An empty text would be taken for a line when drawn, so an item without text adds nothing
        // but its frame.
        if (item.count > 0) {
            QString text = page.textOf(item).toString();
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            strokes.append(
                {text,
                 box,
                 {},
                 horizontal(style.hAlign) | vertical(style.vAlign) | (style.wordWrap ? int(Qt::TextWordWrap) : 0),
                 font(style.font),
                 0});
        }
        const report::FrameSides sides = style.frame;
        if (sides & report::FrameSide::Left)
            strokes.append({{}, {}, QLineF(box.topLeft(), box.bottomLeft()), 0, -1, pen});
        if (sides & report::FrameSide::Right)
            strokes.append({{}, {}, QLineF(box.topRight(), box.bottomRight()), 0, -1, pen});
        if (sides & report::FrameSide::Top)
            strokes.append({{}, {}, QLineF(box.topLeft(), box.topRight()), 0, -1, pen});
        if (sides & report::FrameSide::Bottom)
            strokes.append({{}, {}, QLineF(box.bottomLeft(), box.bottomRight()), 0, -1, pen});
    }

    int font(const report::Font &spec)
    {
        QFont font(spec.name);
        // Millimetres, then device pixels, then points at 72 to the inch. m_dpi cancels out, so
        // the size is the same at any resolution.
        font.setPointSizeF(spec.size * report::mmPerPoint * m_scale * 72.0 / m_dpi);
        font.setHintingPreference(QFont::PreferNoHinting);
        // Looked up after all attributes are set, so equal fonts share one entry; entries are only
        // appended, so an index stays valid as the list grows.
        const qsizetype known = m_fonts.indexOf(font);
        if (known >= 0)
            return int(known);
        m_fonts.append(font);
        return int(m_fonts.size() - 1);
    }

    int m_dpi;
    qreal m_scale;
    QList<QFont> m_fonts;
};

} // namespace

namespace ReportRun {

int ours(const QString &dir)
{
    LoadedLog log(dir);
    const qint64 buildStart = Probe::nowNs();
    const report::ReadResult read = report::readTemplateFile(TemplateFile);
    if (!read.definition)
        return Probe::fail(read.error);
    const report::PreparedReport prepared = report::build(*read.definition, {{DatasetName, &log.rows()}});
    // The writing alone, as the floor measures it.
    const qint64 start = Probe::nowNs();
    Probe::report("build_ms", double(start - buildStart) / 1e6);
    bool drawn = false;
    {
        // The scope ends the writer before the end time is taken, so finishing the file is
        // counted.
        QPdfWriter pdf(QStringLiteral("report.pdf"));
        drawn = report::render(prepared, &pdf);
    }
    const qint64 end = Probe::nowNs();
    if (!drawn || !prepared.errors.isEmpty())
        return Probe::fail(QStringLiteral("the report failed: ") + prepared.errors.join(QLatin1Char('\n')));
    Probe::report("ms", double(end - start) / 1e6);
    Probe::report("pages", double(prepared.pages.size()));
    return 0;
}

int floor(const QString &dir)
{
    report::installFontSubstitutes();
    QList<PlainPage> pages;
    QList<QFont> fonts;
    {
        // The log and the built report are gone before timing; the plain pages and fonts outlive
        // this scope.
        LoadedLog log(dir);
        const report::ReadResult read = report::readTemplateFile(TemplateFile);
        if (!read.definition)
            return Probe::fail(read.error);
        // The pixels must fit the writer used below, so the resolution comes from one made the
        // same way.
        Flattener flat(QPdfWriter(QStringLiteral("floor.pdf")).resolution());
        pages = flat.pages(report::build(*read.definition, {{DatasetName, &log.rows()}}));
        // Read after pages(), which fills the list.
        fonts = flat.fonts();
    }

    const qint64 start = Probe::nowNs();
    {
        QPdfWriter pdf(QStringLiteral("floor.pdf"));
        // A layout has to be set before its page begins: the first before the painter opens, the
        // others before newPage().
        pdf.setPageLayout(pages.first().layout);
        QPainter painter(&pdf);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                pdf.setPageLayout(pages.at(i).layout);
                pdf.newPage();
            }
            for (const Stroke &stroke : std::as_const(pages.at(i).strokes)) {
                if (stroke.text.isEmpty()) {
                    // The square cap reaches half the pen width past each end, which closes the
                    // corners where frame lines meet.
                    painter.setPen(QPen(Qt::black, stroke.penWidth, Qt::SolidLine, Qt::SquareCap));
                    painter.drawLine(stroke.line);
                } else {
                    painter.setPen(Qt::black);
                    painter.setFont(fonts.at(stroke.font));
                    painter.drawText(stroke.box, stroke.flags, stroke.text);
                }
            }
        }
    }
    const qint64 end = Probe::nowNs();
    Probe::report("ms", double(end - start) / 1e6);
    Probe::report("pages", double(pages.size()));
    return 0;
}

} // namespace ReportRun
