#pragma once
#include <QKeyEvent>

// An Alt or Alt+Shift combination with a printable key. Such a key reaches
// a control only when no access key of the shown page took it: it is then
// no command, and the edit boxes and grids swallow it instead of typing or
// searching with its letter.
inline bool isUnboundAltKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::AltModifier)
        return false;
    const int key = event->key();
    const QString text = event->text();
    return (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis) || (!text.isEmpty() && text.front().isPrint());
}

// A key that would type a character: no Ctrl, Alt or Meta, printable text.
inline bool isTypingKey(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint();
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp switch the page:
// +1 for the next page, -1 for the previous one, 0 for any other key.
inline int pageSwitchStep(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier)))
        return 0;
    switch (event->key()) {
    case Qt::Key_Tab:
        return mods & Qt::ShiftModifier ? -1 : 1;
    case Qt::Key_Backtab:
        return -1;
    case Qt::Key_PageDown:
        return mods == Qt::ControlModifier ? 1 : 0;
    case Qt::Key_PageUp:
        return mods == Qt::ControlModifier ? -1 : 0;
    default:
        return 0;
    }
}
