#include "app/FieldEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

FieldEdit::FieldEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void FieldEdit::setFocusColour(bool yellow)
{
    // Only the base role changes, so colours set elsewhere on the box stay.
    const QPalette plain = QApplication::palette(this);
    QPalette pal = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, yellow ? QColor(255, 255, 0) : plain.color(group, QPalette::Base));
    setPalette(pal);
}

// The line edit takes the focus first, so a handler that moves the focus on
// starts from a box that is already focused.
void FieldEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit entered(event->reason());
}

void FieldEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit left(event->reason());
}

void FieldEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key();
    emit keyDown(key, event->modifiers());
    QLineEdit::keyPressEvent(event);
}
