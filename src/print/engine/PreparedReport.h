#pragma once
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "print/engine/Definition.h"

namespace report {

// How lines are drawn: frames of text boxes, lines and polylines.
struct Pen
{
    qreal width = mmFromUnits(1); // millimetres
    QColor color = Qt::black;
    Qt::PenStyle dash = Qt::SolidLine;
    bool operator==(const Pen &) const = default;
};

// The look shared by many placed items; each item names its style by index.
struct ItemStyle
{
    Font font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    FrameSides frame; // the sides of a text's box drawn with the pen
    Pen pen;
    QColor fill = Qt::black; // filled rectangles; a shape's inside, unfilled when invalid
    ShapeKind shape = ShapeKind::Rectangle;
    qreal radius = 0; // a rounded rectangle's corners, in millimetres
    bool operator==(const ItemStyle &) const = default;

    static ItemStyle fromTemplate(const Style &style);
};

// A shape is outlined with its style's pen and filled with its fill; a
// picture's image is one of the report's.
enum class ItemKind : quint8 { Text, Line, Polyline, Rect, Shape, Picture };

// One thing drawn on a built page, kept small because a long report holds
// millions: its place in millimetres from the paper's top-left corner, its
// style and name by index into the report's tables, and its text or points
// as a range of the page's shared buffers.
struct Item
{
    ItemKind kind = ItemKind::Text;
    qint32 style = 0;
    qint32 name = -1; // none
    qint32 first = 0; // text: characters of the page's text; polyline: its points; picture: its image
    qint32 count = 0;
    float x = 0;
    float y = 0;
    float width = 0; // a line runs from (x, y) to (x + width, y + height)
    float height = 0;

    QRectF rect() const { return QRectF(x, y, width, height); }
    QLineF line() const { return QLineF(x, y, x + width, y + height); }
};

struct PreparedPage
{
    QPageLayout layout; // the paper, without device margins
    QList<Item> items;
    QString text; // every item's text, one after another
    QList<QPointF> points; // every polyline's points

    void addText(const QRectF &box, qint32 style, QStringView text, qint32 name = -1);
    void addLine(const QLineF &line, qint32 style, qint32 name = -1);
    void addPolyline(const QList<QPointF> &points, qint32 style, qint32 name = -1);
    void addRect(const QRectF &box, qint32 style, qint32 name = -1);
    void addShape(const QRectF &box, qint32 style, qint32 name = -1);
    void addPicture(const QRectF &box, qint32 style, qint32 image, qint32 name = -1);
    // Shows another text in a text item placed before.
    void setText(qsizetype item, QStringView shown);

    QStringView textOf(const Item &item) const { return QStringView(text).mid(item.first, item.count); }
    const QPointF *pointsOf(const Item &item) const { return points.constData() + item.first; }
    // Drops the spare room of a finished page.
    void squeeze();
};

struct PreparedReport
{
    QList<PreparedPage> pages;
    QList<ItemStyle> styles;
    QStringList names; // the template objects' names
    QList<QImage> images; // the pictures, each once however often it shows
    QStringList errors; // every expression error found while building

    qint32 addStyle(const ItemStyle &style);
    qint32 addName(const QString &name);
    qint32 addImage(const QImage &image);
    const ItemStyle &styleOf(const Item &item) const { return styles.at(item.style); }
    QString nameOf(const Item &item) const { return item.name >= 0 ? names.at(item.name) : QString(); }
};

} // namespace report
