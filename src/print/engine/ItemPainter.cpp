/*
 * Draws the items of a prepared page with a QPainter, turning millimetres into device units by one
 * scale. paint() picks the way by the item's kind; a text item first lays out and draws its text,
 * then its frame on top. Whatever draws with a pen sets it first, so no item relies on the pen
 * left by the one before. Fonts are built when a style is first used and then kept with the
 * painter.
 */
#include "print/engine/ItemPainter.h"

#include "print/engine/Fonts.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace report {
namespace {

// A line that ends this close below its box's bottom still counts as whole,
// in millimetres.
constexpr qreal fitTolerance = 0.05;

void substituteFonts()
{
    static const bool done = [] {
        installFontSubstitutes();
        return true;
    }();
    Q_UNUSED(done);
}

Qt::Alignment alignment(HAlign align)
{
    switch (align) {
    case HAlign::Left:
        return Qt::AlignLeft;
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Right:
        return Qt::AlignRight;
    case HAlign::Block:
        return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
}

// QTextLayout breaks lines at the line separator character. The CR LF pair goes first, or it would
// turn into two breaks.
QString withLineSeparators(QStringView view)
{
    QString text = view.toString();
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

} // namespace

// One font slot per style, empty until used; a style index must therefore be below the number of
// styles at construction.
ItemPainter::ItemPainter(QPainter &painter, const PreparedReport &report, qreal pixelsPerMm)
    : m_painter(painter),
      m_report(report),
      m_scale(pixelsPerMm),
      m_fonts(report.styles.size())
{
    substituteFonts();
}

void ItemPainter::paint(const PreparedPage &page, const Item &item)
{
    const ItemStyle &style = m_report.styleOf(item);
    // Kept as it comes, not normalized: a line that runs up or to the left has a negative size.
    const QRectF box(item.rect().topLeft() * m_scale, item.rect().size() * m_scale);
    switch (item.kind) {
    case ItemKind::Line:
        setPen(style.pen, Qt::SquareCap);
        m_painter.drawLine(QLineF(box.topLeft(), box.bottomRight()));
        return;
    case ItemKind::Polyline: {
        QPolygonF shape;
        shape.reserve(item.count);
        // The points are positions on the page, so only the scale applies, not the item's corner.
        const QPointF *points = page.pointsOf(item);
        for (qint32 i = 0; i < item.count; ++i)
            shape.append(points[i] * m_scale);
        setPen(style.pen, Qt::RoundCap);
        m_painter.drawPolyline(shape);
        return;
    }
    case ItemKind::Rect:
        m_painter.fillRect(box, style.fill);
        return;
    case ItemKind::Shape:
        paintShape(style, box);
        return;
    case ItemKind::Picture:
        m_painter.save();
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.drawImage(box, m_report.images.at(item.first));
        m_painter.restore();
        return;
    case ItemKind::Text:
        if (item.count > 0)
            paintText(page.textOf(item), style, item.style, box);
        paintFrame(style, box);
        return;
    }
}

void ItemPainter::paintText(QStringView text, const ItemStyle &style, qint32 styleIndex, const QRectF &box)
{
    QTextLayout layout(withLineSeparators(text), font(style, styleIndex), m_painter.device());
    QTextOption option(alignment(style.hAlign));
    option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Design metrics do not depend on the device's resolution, so lines break alike on screen and
    // paper.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);

    // Only the lines that fit whole show: the first ones, as text taller
    // than its box starts at the box's top whatever its alignment.
    const qreal room = box.height() + fitTolerance * m_scale;
    qreal height = 0;
    qreal shownHeight = 0;
    int shown = 0;
    layout.beginLayout();
    // The loop goes on past the full box, as lineCount() must tell below whether the whole text
    // fits. With lines of 4 in a box of 10 the heights are 4, 8 and 12, so two lines show.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (height <= room && shown == line.lineNumber()) {
            shown = line.lineNumber() + 1;
            shownHeight = height;
        }
    }
    layout.endLayout();

    qreal top = box.top();
    // Cut text stays at the top. Whole text of height 4 in a box of 10 moves down by 3 when
    // centred and by 6 at the bottom.
    if (shown == layout.lineCount() && shownHeight < box.height()) {
        if (style.vAlign == VAlign::Center)
            top += (box.height() - shownHeight) / 2;
        else if (style.vAlign == VAlign::Bottom)
            top += box.height() - shownHeight;
    }
    const QPointF origin(box.left(), top);
    m_painter.setPen(style.font.color);
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF ink = line.naturalTextRect();
        // A line is drawn in one go where it can be; only one that leaves the box on either side
        // is sorted glyph by glyph.
        if (ink.left() >= -fitTolerance * m_scale && ink.right() <= box.width() + fitTolerance * m_scale)
            line.draw(&m_painter, origin);
        else
            paintCut(line, origin, box.width());
    }
}

// A line wider than its box: only the characters that lie inside it whole.
void ItemPainter::paintCut(const QTextLine &line, const QPointF &origin, qreal width)
{
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(glyphs);
        QList<quint32> keptGlyphs;
        QList<QPointF> keptPositions;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            // Positions count from the layout's left edge, which is the box's, so 0 and width are
            // its sides. In a width of 20, a glyph at 12 with an advance of 6 is kept, and one at
            // 18 is dropped whole.
            const qreal left = positions.at(i).x();
            if (left >= 0 && left + advances.value(i).x() <= width + fitTolerance * m_scale) {
                keptGlyphs.append(glyphs.at(i));
                keptPositions.append(positions.at(i));
            }
        }
        if (keptGlyphs.isEmpty())
            continue;
        // The copy keeps the run's font and flags; glyphs and positions are then replaced by lists
        // that match index by index.
        QGlyphRun kept = run;
        kept.setGlyphIndexes(keptGlyphs);
        kept.setPositions(keptPositions);
        m_painter.drawGlyphRun(origin, kept);
    }
}

// The outline lies centred on the box's edges, over the fill.
void ItemPainter::paintShape(const ItemStyle &style, const QRectF &box)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    setPen(style.pen, Qt::SquareCap);
    m_painter.setBrush(style.fill.isValid() ? QBrush(style.fill) : QBrush(Qt::NoBrush));
    // A negative width or height would make the corner radius below negative.
    const QRectF shape = box.normalized();
    switch (style.shape) {
    case ShapeKind::Rectangle:
        m_painter.drawRect(shape);
        break;
    case ShapeKind::RoundRectangle: {
        // Half the shorter side is the limit: a radius of 5 on a shape of 8 by 6 becomes 3.
        const qreal radius = qMin(style.radius * m_scale, qMin(shape.width(), shape.height()) / 2);
        m_painter.drawRoundedRect(shape, radius, radius);
        break;
    }
    case ShapeKind::Ellipse:
        m_painter.drawEllipse(shape);
        break;
    }
    m_painter.restore();
}

// Frame lines lie centred on the box's edges; square caps close the corners.
void ItemPainter::paintFrame(const ItemStyle &style, const QRectF &box)
{
    const FrameSides sides = style.frame;
    if (!sides)
        return;
    setPen(style.pen, Qt::SquareCap);
    if (sides & FrameSide::Left)
        m_painter.drawLine(box.topLeft(), box.bottomLeft());
    if (sides & FrameSide::Right)
        m_painter.drawLine(box.topRight(), box.bottomRight());
    if (sides & FrameSide::Top)
        m_painter.drawLine(box.topLeft(), box.topRight());
    if (sides & FrameSide::Bottom)
        m_painter.drawLine(box.bottomLeft(), box.bottomRight());
}

void ItemPainter::setPen(const Pen &pen, Qt::PenCapStyle cap)
{
    m_painter.setPen(QPen(pen.color, pen.width * m_scale, pen.dash, cap, Qt::RoundJoin));
}

// Sizes are set in points of the device, so the font's height in pixels
// follows the scale on any device.
const QFont &ItemPainter::font(const ItemStyle &style, qint32 styleIndex)
{
    // The index must be that of the same style, as a hit returns the font without looking at the
    // style again.
    std::optional<QFont> &cached = m_fonts[styleIndex];
    if (cached)
        return *cached;
    const Font &spec = style.font;
    QFont font(spec.name);
    const qreal heightPixels = spec.size * mmPerPoint * m_scale;
    // Undoes the conversion Qt makes from points to pixels: 40 pixels at 96 dpi are set as 40 * 72
    // / 96 = 30 points, which come out as 40 pixels again.
    font.setPointSizeF(heightPixels * 72.0 / m_painter.device()->logicalDpiY());
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(spec.style & FontStyle::Bold);
    font.setItalic(spec.style & FontStyle::Italic);
    font.setUnderline(spec.style & FontStyle::Underline);
    font.setStrikeOut(spec.style & FontStyle::StrikeOut);
    cached = font;
    return *cached;
}

} // namespace report
