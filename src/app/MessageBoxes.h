#pragma once
#include <QFont>
#include <QMessageBox>

// Where every message box of the program is made: in the window's font, so a
// box reads at the size of the window it speaks for, before the window
// exists too; a question answers はい or いいえ, いいえ the default.
namespace MessageBoxes {

// The window's font: the forms' face at 23 pixels, or at the size given.
QFont windowFont(int pixelSize = 23);

// Shows the text and waits; with the Question icon it asks yes or no and
// is true for はい, otherwise it has one OK button and is true.
bool show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text);

} // namespace MessageBoxes
