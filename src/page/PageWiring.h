#pragma once
#include <QHash>
#include <QObject>
#include <Qt>
#include <functional>

class PageHost;
class QAbstractButton;
class QAbstractItemView;
class QLineEdit;
class QWidget;

// The one way a page connects its controls to its handlers: every handler
// runs inside the window's guard, so an error it ends with is shown and never
// leaves a Qt event handler. A control that cannot report what it is wired
// for throws at once, so a wiring mistake stops the window at its start
// rather than leaving a handler silently unconnected. The connections end
// with the page that owns the wiring.
class PageWiring : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using KeyHandler = std::function<void(int key, Qt::KeyboardModifiers mods)>;
    using RowHandler = std::function<void(int row)>;

    explicit PageWiring(PageHost &host);

    // An edit box of the window, which reports its focus moves and keys (the
    // window's edit boxes do): enter and exit run on the person's focus moves
    // only, never on the window being deactivated or a popup; keyDown on every
    // key before the box takes it, keypad Enter as Return.
    void field(QLineEdit *edit, Handler enter, Handler exit, KeyHandler keyDown);
    // The same with a page's own handlers, named as its members.
    template<typename Page>
    void field(QLineEdit *edit, Page *page, void (Page::*enter)(), void (Page::*exit)(),
               void (Page::*keyDown)(int, Qt::KeyboardModifiers))
    {
        field(
            edit, [page, enter] { (page->*enter)(); }, [page, exit] { (page->*exit)(); },
            [page, keyDown](int key, Qt::KeyboardModifiers mods) { (page->*keyDown)(key, mods); });
    }
    void click(QAbstractButton *button, Handler handler);
    // Keys pressed on any control, before the control acts on them.
    void keys(QWidget *control, KeyHandler handler);
    // A row of a list chosen by a click, or by Return on its current row.
    void rowChosen(QAbstractItemView *view, RowHandler handler);
    // Runs a handler of the page's own signals in the guard.
    void run(const Handler &handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void fieldEntered(Qt::FocusReason reason);
    void fieldLeft(Qt::FocusReason reason);
    void fieldKeyDown(int key, Qt::KeyboardModifiers mods);

private:
    struct FieldHandlers
    {
        Handler enter;
        Handler exit;
        KeyHandler keyDown;
    };

    void relay(QObject *control, const char *signal, const char *slot);

    PageHost &m_host;
    QHash<const QObject *, FieldHandlers> m_fields;
    QHash<const QObject *, KeyHandler> m_keys;
};
