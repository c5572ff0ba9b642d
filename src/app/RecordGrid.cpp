#include "app/RecordGrid.h"

#include "app/AltKeys.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

// The row header shows the current row's marker or nothing. Qt measures up
// to 200 of its sections, laying out each one's text, at every reload of
// the list; the size each text takes is worked out here once instead.
class RowMarkerHeader : public QHeaderView
{
public:
    explicit RowMarkerHeader(QWidget *parent)
        : QHeaderView(Qt::Vertical, parent)
    {
        // As the table view's own row header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        auto found = m_sizes.constFind(text);
        if (found == m_sizes.cend())
            found = m_sizes.insert(text, QHeaderView::sectionSizeFromContents(logicalIndex));
        return *found;
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_sizes.clear();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QHash<QString, QSize> m_sizes;
};

} // namespace

RecordGrid::RecordGrid(QWidget *parent)
    : QTableView(parent)
{
    setVerticalHeader(new RowMarkerHeader(this));
    // Tab leaves the grid for the window's next control, as in every other
    // control; the arrow keys move within it.
    setTabKeyNavigation(false);
    // Only the person's own scrolling asks: a reload that puts the view at
    // the top does not. The check waits for the action to take effect.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        QTimer::singleShot(0, this, [this] {
            const QScrollBar *bar = verticalScrollBar();
            if (bar->value() == bar->minimum() && bar->maximum() > bar->minimum())
                emit olderWanted();
        });
    });
}

void RecordGrid::keepingPlace(const std::function<void()> &list)
{
    const int top = rowAt(0);
    const int rows = model() ? model()->rowCount() : 0;
    list();
    const int added = model() ? model()->rowCount() - rows : 0;
    if (added <= 0 || top < 0)
        return;
    // The view lays out the new rows first, so the scroll bar reaches them.
    executeDelayedItemsLayout();
    scrollTo(model()->index(top + added, qMax(0, columnAt(0))), QAbstractItemView::PositionAtTop);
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
    // The keys that move up end on the first row: the rows above it are
    // looked for.
    const bool upward = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_Home;
    if (upward && currentIndex().isValid() && currentIndex().row() == 0)
        emit olderWanted();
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
