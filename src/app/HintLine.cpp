/*
 * Draws the label's frame and caption itself, because the caption must keep clear of the child
 * buttons laid over the label.
 */
#include "app/HintLine.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyle>

namespace {
// The blank between the caption and a button.
constexpr int ButtonGap = 8;
} // namespace

HintLine::HintLine(QWidget *parent)
    : QLabel(parent)
{
}

QRect HintLine::captionRect() const
{
    QRect room = contentsRect();
    // Room ending at x 399 with a button starting at 300 ends at 291, leaving 292 to 299 blank.
    // Hidden buttons count too.
    for (const QAbstractButton *button : findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        room.setRight(qMin(room.right(), button->geometry().left() - ButtonGap - 1));
    return room;
}

void HintLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = captionRect();
    const QString caption = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), caption, foregroundRole());
}
