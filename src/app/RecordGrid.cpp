#include "app/RecordGrid.h"

#include "app/AltKeys.h"

#include <QKeyEvent>

RecordGrid::RecordGrid(QWidget *parent)
    : QTableView(parent)
{
}

void RecordGrid::keyPressEvent(QKeyEvent *event)
{
    if (isUnboundAltKey(event)) {
        event->accept();
        return;
    }
    if (isTypingKey(event)) {
        event->accept();
        emit typedAway();
        return;
    }
    emit keyDown(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
}
