#pragma once
#include "core/AppError.h"

#include <QWidget>

// What the page controllers share: finding their controls by object name,
// and the keys their handlers react to.
namespace PageControls {

template<typename T>
T *child(QWidget *root, const char *name)
{
    T *widget = root->findChild<T *>(QLatin1String(name));
    if (!widget)
        throw AppError(QStringLiteral("%1 が見つかりません").arg(QLatin1String(name)));
    return widget;
}

// Number, date and mark fields ask the input method for direct Latin input,
// with the kind of text they take; what it types is read leniently all the
// same. The memo and the name keep the input method.
inline void askDirectInput(QWidget *field, Qt::InputMethodHints kind)
{
    field->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
                               | kind);
}

// The hint of every date field that the arrow keys step.
inline constexpr char16_t DateHint[] = u"↑↓キーで日付が変わります";

inline bool isArrow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

// Ctrl+Delete deletes the shown day's record.
inline bool isDeleteDay(int key, Qt::KeyboardModifiers mods)
{
    return key == Qt::Key_Delete && (mods & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Keypad Enter confirms as Return does.
inline bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace PageControls
