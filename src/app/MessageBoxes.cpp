#include "app/MessageBoxes.h"

#include "print/engine/Fonts.h"

#include <QPushButton>

namespace MessageBoxes {

QFont windowFont(int pixelSize)
{
    // Without the substitutes the face would fall to a proportional one.
    report::installFontSubstitutes();
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPixelSize(pixelSize);
    return font;
}

bool show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    const bool question = icon == QMessageBox::Question;
    QMessageBox box(icon, title, text, question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // A box is a window of its own and takes no font from its parent.
    box.setFont(windowFont());
    if (question) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    return box.exec() == QMessageBox::Yes || !question;
}

} // namespace MessageBoxes
