/*
 * Appends drawn things to a page, and shared styles, names and pictures to the report, which hands
 * back their indexes. Items point into the page's text and point buffers by start and count, so
 * these functions only append to the buffers and earlier ranges stay valid. The report's add
 * functions do not look for duplicates: a caller that wants an entry shared has to keep its index.
 */
#include "print/engine/PreparedReport.h"

namespace report {

ItemStyle ItemStyle::fromTemplate(const Style &style)
{
    ItemStyle result;
    result.font = style.font;
    result.hAlign = style.hAlign;
    result.vAlign = style.vAlign;
    result.wordWrap = style.wordWrap;
    result.frame = style.frame.sides;
    result.pen.width = style.frame.width;
    result.pen.color = style.frame.color;
    return result;
}

void PreparedPage::addText(const QRectF &box, qint32 style, QStringView shown, qint32 name)
{
    // The start is the buffer's length before the append: with 10 characters there and 4 added,
    // first is 10 and count is 4.
    Item item{ItemKind::Text,       style,          name,           qint32(text.size()),
              qint32(shown.size()), float(box.x()), float(box.y()), float(box.width()),
              float(box.height())};
    text.append(shown);
    items.append(item);
}

void PreparedPage::addLine(const QLineF &line, qint32 style, qint32 name)
{
    // Width and height are signed here, so a line running up or left keeps its direction.
    items.append(
        {ItemKind::Line, style, name, 0, 0, float(line.x1()), float(line.y1()), float(line.dx()), float(line.dy())});
}

void PreparedPage::addPolyline(const QList<QPointF> &shape, qint32 style, qint32 name)
{
    items.append({ItemKind::Polyline, style, name, qint32(points.size()), qint32(shape.size()), 0, 0, 0, 0});
    points.append(shape);
}

void PreparedPage::addRect(const QRectF &box, qint32 style, qint32 name)
{
    items.append(
        {ItemKind::Rect, style, name, 0, 0, float(box.x()), float(box.y()), float(box.width()), float(box.height())});
}

void PreparedPage::addShape(const QRectF &box, qint32 style, qint32 name)
{
    items.append(
        {ItemKind::Shape, style, name, 0, 0, float(box.x()), float(box.y()), float(box.width()), float(box.height())});
}

void PreparedPage::addPicture(const QRectF &box, qint32 style, qint32 image, qint32 name)
{
    items.append({ItemKind::Picture, style, name, image, 0, float(box.x()), float(box.y()), float(box.width()),
                  float(box.height())});
}

void PreparedPage::setText(qsizetype index, QStringView shown)
{
    Item &item = items[index];
    // The item moves to a new range at the end and its old characters stay behind unused, so no
    // other item's start shifts.
    item.first = qint32(text.size());
    item.count = qint32(shown.size());
    text.append(shown);
}

void PreparedPage::squeeze()
{
    items.squeeze();
    text.squeeze();
    points.squeeze();
}

qint32 PreparedReport::addStyle(const ItemStyle &style)
{
    styles.append(style);
    return qint32(styles.size() - 1);
}

qint32 PreparedReport::addImage(const QImage &image)
{
    images.append(image);
    return qint32(images.size() - 1);
}

qint32 PreparedReport::addName(const QString &name)
{
    names.append(name);
    return qint32(names.size() - 1);
}

} // namespace report
