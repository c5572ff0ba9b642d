#pragma once
#include <QApplication>

// The application object. It tells the desktop which menu entry its
// windows belong to, and gives them the entry's icon. Every handler of ours
// catches its own errors; notify() is only the last resort, so that nothing
// unwinds through the event loop and the program runs on.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
    // The menu entry's icon on every window. The SVG image plugin draws it,
    // and loading it costs a start some milliseconds: the main window asks
    // for it once it has shown the day.
    static void setProgramIcon();
};
