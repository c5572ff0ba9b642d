#pragma once
#include <QFont>
#include <QHash>

#include "print/engine/PreparedReport.h"

class QPainter;

namespace report {

// Draws the items of a built page: frames and lines of their width, text in
// its font, wrapped at its box's width, aligned both ways and clipped to the
// box.
class ItemPainter
{
public:
    ItemPainter(QPainter &painter, qreal pixelsPerMm);

    void paint(const Item &item);

private:
    void paintText(const Item &item, const QRectF &box);
    void paintFrame(const Frame &frame, const QRectF &box);
    void setPen(qreal widthMm);
    const QFont &font(const Font &font);

    QPainter &m_painter;
    qreal m_scale;
    QHash<QString, QFont> m_fonts;
};

} // namespace report
