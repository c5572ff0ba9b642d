#pragma once
#include <QColor>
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
    QColor fill = Qt::black; // filled rectangles
    bool operator==(const ItemStyle &) const = default;

    static ItemStyle fromTemplate(const Style &style);
};

enum class ItemKind : quint8 { Text, Line, Polyline, Rect };

// One thing drawn on a built page, kept small because a long report holds
// millions: its place in millimetres from the paper's top-left corner, its
// style and name by index into the report's tables, and its text or points
// as a range of the page's shared buffers.
struct Item
{
    ItemKind kind = ItemKind::Text;
    qint32 style = 0;
    qint32 name = -1; // none
    qint32 first = 0; // text: characters of the page's text; polyline: its points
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
    QStringList errors; // every expression error found while building

    qint32 addStyle(const ItemStyle &style);
    qint32 addName(const QString &name);
    const ItemStyle &styleOf(const Item &item) const { return styles.at(item.style); }
    QString nameOf(const Item &item) const { return item.name >= 0 ? names.at(item.name) : QString(); }
};

} // namespace report
