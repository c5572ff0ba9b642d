#pragma once
#include <QTableView>
#include <functional>

// A grid over the record list that reports each key press to the window's
// handler before the table view acts on it. Typed characters are no search:
// they would move the record list's current row. Tab and Shift+Tab leave
// the grid.
class RecordGrid : public QTableView
{
    Q_OBJECT

public:
    explicit RecordGrid(QWidget *parent = nullptr);

    // Runs what may list rows above the shown ones and keeps the rows in
    // view where they were, so the older rows wait above them.
    void keepingPlace(const std::function<void()> &list);

signals:
    // The rows above the first listed one are looked for: a key moved up
    // to the first row, or the person scrolled to the top.
    void olderWanted();
    void keyDown(int key, Qt::KeyboardModifiers mods);
    // A character was typed, which a grid does not take.
    void typedAway();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Only the grid that holds the keys tells a screen reader of its
    // current cell and selection: the table view would report them as the
    // focus whenever the record list moves, from a hidden page too.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
};
