#pragma once
#include <QFont>
#include <QList>
#include <optional>

#include "print/engine/PreparedReport.h"

class QPainter;
class QTextLine;

namespace report {

// Draws the items of a built page: frames and lines of their pen, text in
// its font, wrapped at its box's width and aligned both ways, filled boxes,
// shapes and pictures.
// Text shows only the lines that fit its box whole, and of a line wider
// than the box only the characters inside it: what is not seen is not
// drawn, so a PDF holds no hidden text either.
class ItemPainter
{
public:
    ItemPainter(QPainter &painter, const PreparedReport &report, qreal pixelsPerMm);

    void paint(const PreparedPage &page, const Item &item);

private:
    void paintText(QStringView text, const ItemStyle &style, qint32 styleIndex, const QRectF &box);
    void paintCut(const QTextLine &line, const QPointF &origin, qreal width);
    void paintFrame(const ItemStyle &style, const QRectF &box);
    void paintShape(const ItemStyle &style, const QRectF &box);
    void setPen(const Pen &pen, Qt::PenCapStyle cap);
    const QFont &font(const ItemStyle &style, qint32 styleIndex);

    QPainter &m_painter;
    const PreparedReport &m_report;
    qreal m_scale;
    QList<std::optional<QFont>> m_fonts; // by style
};

} // namespace report
