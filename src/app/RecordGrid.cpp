#include "app/RecordGrid.h"

#include "app/AltKeys.h"

#include <QKeyEvent>

RecordGrid::RecordGrid(QWidget *parent)
    : QTableView(parent)
{
    // Tab leaves the grid for the window's next control, as in every other
    // control; the arrow keys move within it.
    setTabKeyNavigation(false);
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

void RecordGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (hasFocus())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void RecordGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (hasFocus())
        QTableView::selectionChanged(selected, deselected);
    else
        QAbstractItemView::selectionChanged(selected, deselected);
}
