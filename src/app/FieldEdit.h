#pragma once
#include <QLineEdit>

// An edit box of the window that reports its focus changes and key presses
// to the window's handlers. The handlers never consume a key: every key goes
// on to the line edit after it has been reported, but an Alt+letter that no
// access key took, which is swallowed before.
class FieldEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FieldEdit(QWidget *parent = nullptr);

    // Yellow while the box holds the focus, the normal base colour otherwise.
    void setFocusColour(bool yellow);

signals:
    void entered(Qt::FocusReason reason);
    void left(Qt::FocusReason reason);
    // Keypad Enter arrives as Qt::Key_Return: both confirm a field.
    void keyDown(int key, Qt::KeyboardModifiers mods);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
