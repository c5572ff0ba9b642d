#pragma once
#include <QList>

class QWidget;

// A page of the window as the window knows it: its tab, its controls in the
// order the focus walks them, what it shows when the log is open and when it
// is brought up. The page connects its own controls (`PageWiring`); the
// window never names one of them.
class WindowPage
{
public:
    virtual ~WindowPage() = default;

    // The tab the page fills.
    virtual QWidget *widget() const = 0;
    // The tab and its controls but the labels, depth first, as Tab walks them.
    virtual QList<QWidget *> controls() const = 0;
    // The log is open: the page shows what it shows first.
    virtual void start() = 0;
    // The window opens on its first page once every page has started: that
    // page takes the keys.
    virtual void takeKeys() {}
    // The page was brought up on the tab strip.
    virtual void shown() {}
};
