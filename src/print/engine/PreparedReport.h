#pragma once
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "print/engine/Definition.h"

namespace report {

// One drawn object of a built page: a text box (also a band's frame) or a
// line, with its place in millimetres from the paper's top-left corner and
// the text it shows, before wrapping and clipping.
struct Item
{
    ViewKind kind = ViewKind::Memo;
    QString name;
    QRectF rect;
    Style style;
    QString text;

    QLineF line() const { return QLineF(rect.topLeft(), rect.bottomRight()); }
};

struct PreparedPage
{
    QPageLayout layout; // the paper, without device margins
    QList<Item> items;
};

struct PreparedReport
{
    QList<PreparedPage> pages;
    QStringList errors; // every expression error found while building
};

} // namespace report
