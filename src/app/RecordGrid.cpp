#include "app/RecordGrid.h"

#include <QKeyEvent>

RecordGrid::RecordGrid(QWidget *parent)
    : QTableView(parent)
{
}

void RecordGrid::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
}
