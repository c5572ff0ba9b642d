#include "app/FieldEdit.h"

#include "app/AltKeys.h"
#include "page/PageControls.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

namespace {

// Keeps a box's text on one line, whatever brings it in (typing, a paste, a
// drop, an input method, a value loaded from the file): each line break
// becomes one blank, and the other control characters but the tab are
// dropped. A stored line break would split the record's CSV line, and a NUL
// would cut the save's statement.
class OneLineText : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const QString cleaned = oneLine(input);
        if (cleaned != input) {
            pos = int(oneLine(QStringView(input).left(pos)).size());
            input = cleaned;
        }
        return Acceptable;
    }

private:
    static QString oneLine(QStringView text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue; // CR LF is one line break
            if (c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029')
                out += u' ';
            else if (c == u'\t' || text[i].category() != QChar::Other_Control)
                out += text[i];
        }
        return out;
    }
};

// A handler that moves the keys on from a box runs inside Qt's focus
// change, which tells a screen reader of the box the keys left only after
// the handler returned, after the box that holds them now: the reader would
// speak a box without the keys last. A focus event for a box that does not
// hold the keys is such a late one and is not passed on.
QAccessible::UpdateHandler passOn = nullptr;

void tellOnlyTheFocusWithTheKeys(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::Focus) {
        auto *box = qobject_cast<FieldEdit *>(event->object());
        if (box && box != QApplication::focusWidget())
            return;
    }
    if (passOn) {
        passOn(event);
        return;
    }
    // Qt's own way to the screen reader, with this filter out of it for the
    // one event.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(tellOnlyTheFocusWithTheKeys);
}

} // namespace

FieldEdit::FieldEdit(QWidget *parent)
    : QLineEdit(parent)
{
    [[maybe_unused]] static const bool filtered = [] {
        passOn = QAccessible::installUpdateHandler(tellOnlyTheFocusWithTheKeys);
        return true;
    }();
    setValidator(new OneLineText(this));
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
// starts from a box that is already focused. A box that the focus reaches by
// any move but a mouse click then holds its whole text selected, so the next
// keys typed replace the value: a handler's steps may have rewritten the
// text, and a move in code would leave the caret at its end. The window
// regaining the activation is no move and keeps the caret where it was.
void FieldEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    emit entered(reason);
    if (hasFocus() && reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason
        && reason != Qt::PopupFocusReason)
        selectAll();
}

void FieldEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit left(event->reason());
}

void FieldEdit::keyPressEvent(QKeyEvent *event)
{
    if (isUnboundAltKey(event)) {
        event->accept();
        return;
    }
    const int key = event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key();
    emit keyDown(key, event->modifiers());
    // Deleting the day is the page's command; the box would delete a word.
    if (PageControls::isDeleteDay(key, event->modifiers())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
