#pragma once
#include "core/Notifier.h"

#include <functional>

class QWidget;

// What a page's handlers need of the window: the focus moves over the
// window's control list, the hint line, the focus colour, a question and the
// guard every handler runs in, besides the plain messages and the wait
// cursor.
class PageHost : public Notifier
{
public:
    virtual void focusControl(QWidget *control) = 0;
    virtual void focusNext(QWidget *from) = 0;
    virtual void focusPrevious(QWidget *from) = 0;
    virtual void setHint(const QString &text) = 0;
    virtual void setFocusColour(QWidget *edit, bool focused) = 0;
    // A yes/no question whose default answer is no: true for yes.
    virtual bool confirm(const QString &question) = 0;
    // Runs a page's handler in the window's guard: an error it ends with is
    // shown to the person there.
    virtual void runGuarded(const std::function<void()> &handler) = 0;
};
