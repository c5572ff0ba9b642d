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
