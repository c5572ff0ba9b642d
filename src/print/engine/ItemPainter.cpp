#include "print/engine/ItemPainter.h"

#include "print/engine/Fonts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace report {
namespace {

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

QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

} // namespace

ItemPainter::ItemPainter(QPainter &painter, qreal pixelsPerMm)
    : m_painter(painter),
      m_scale(pixelsPerMm)
{
    substituteFonts();
}

void ItemPainter::paint(const Item &item)
{
    const QRectF box(item.rect.topLeft() * m_scale, item.rect.size() * m_scale);
    if (item.kind == ViewKind::Line) {
        setPen(item.style.frame.width);
        m_painter.drawLine(QLineF(box.topLeft(), box.bottomRight()));
        return;
    }
    if (!item.text.isEmpty())
        paintText(item, box);
    paintFrame(item.style.frame, box);
}

void ItemPainter::paintText(const Item &item, const QRectF &box)
{
    const Style &style = item.style;
    QTextLayout layout(withLineSeparators(item.text), font(style.font), m_painter.device());
    QTextOption option(alignment(style.hAlign));
    option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);

    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();

    // Text taller than its box starts at the box's top whatever its
    // alignment, so the beginning shows.
    qreal top = box.top();
    if (height < box.height()) {
        if (style.vAlign == VAlign::Center)
            top += (box.height() - height) / 2;
        else if (style.vAlign == VAlign::Bottom)
            top += box.height() - height;
    }
    const bool overflows = height > box.height() || widest > box.width();
    if (overflows) {
        m_painter.save();
        m_painter.setClipRect(box, Qt::IntersectClip);
    }
    m_painter.setPen(style.font.color);
    layout.draw(&m_painter, QPointF(box.left(), top));
    if (overflows)
        m_painter.restore();
}

// Frame lines lie centred on the box's edges; square caps close the corners.
void ItemPainter::paintFrame(const Frame &frame, const QRectF &box)
{
    if (!frame.sides)
        return;
    setPen(frame.width);
    if (frame.sides & FrameSide::Left)
        m_painter.drawLine(box.topLeft(), box.bottomLeft());
    if (frame.sides & FrameSide::Right)
        m_painter.drawLine(box.topRight(), box.bottomRight());
    if (frame.sides & FrameSide::Top)
        m_painter.drawLine(box.topLeft(), box.topRight());
    if (frame.sides & FrameSide::Bottom)
        m_painter.drawLine(box.bottomLeft(), box.bottomRight());
}

void ItemPainter::setPen(qreal widthMm)
{
    m_painter.setPen(QPen(Qt::black, widthMm * m_scale, Qt::SolidLine, Qt::SquareCap));
}

// Sizes are set in points of the device, so the font's height in pixels
// follows the scale on any device.
const QFont &ItemPainter::font(const Font &spec)
{
    const QString key = spec.name + u'\n' + QString::number(spec.size) + u'\n' + QString::number(spec.style.toInt());
    auto found = m_fonts.constFind(key);
    if (found != m_fonts.cend())
        return *found;
    QFont font(spec.name);
    const qreal heightPixels = spec.size * mmPerPoint * m_scale;
    font.setPointSizeF(heightPixels * 72.0 / m_painter.device()->logicalDpiY());
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(spec.style & FontStyle::Bold);
    font.setItalic(spec.style & FontStyle::Italic);
    font.setUnderline(spec.style & FontStyle::Underline);
    font.setStrikeOut(spec.style & FontStyle::StrikeOut);
    return *m_fonts.insert(key, font);
}

} // namespace report
