#pragma once
#include "core/Notifier.h"

class QWidget;

// What a page's handlers need of the window: the focus moves over the
// window's control list, the hint line and the focus colour, besides the
// plain messages and the wait cursor.
class PageHost : public Notifier
{
public:
    virtual void focusControl(QWidget *control) = 0;
    virtual void focusNext(QWidget *from) = 0;
    virtual void focusPrevious(QWidget *from) = 0;
    virtual void setHint(const QString &text) = 0;
    virtual void setFocusColour(QWidget *edit, bool focused) = 0;
};
