#pragma once
#include <QTableView>

// A grid over the record list that reports each key press to the window's
// handler before the table view acts on it.
class RecordGrid : public QTableView
{
    Q_OBJECT

public:
    explicit RecordGrid(QWidget *parent = nullptr);

signals:
    void keyDown(int key, Qt::KeyboardModifiers mods);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
