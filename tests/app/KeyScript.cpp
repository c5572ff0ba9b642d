/*
 * Runs a script against the test window, word by word from left to right. run() tries a word as
 * focus, answer, commit, row click and typed text, in that order, and looks it up in the key table
 * when none of these fits. Only a key word records the page beforehand and calls `after` behind
 * it; the other words go straight to the harness.
 */
#include "KeyScript.h"

#include "WindowHarness.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {

struct KeyWord
{
    const char *word;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

// Words match whole and case-sensitively. A new one must not hold a blank, ~, # or =, nor start
// with @, or run() takes it for something else before it looks here.
const KeyWord Keys[] = {
    {"Up", Qt::Key_Up, Qt::NoModifier},
    {"Down", Qt::Key_Down, Qt::NoModifier},
    {"S+Up", Qt::Key_Up, Qt::ShiftModifier},
    {"S+Down", Qt::Key_Down, Qt::ShiftModifier},
    {"KS+Down", Qt::Key_Down, Qt::ShiftModifier | Qt::KeypadModifier},
    {"Ret", Qt::Key_Return, Qt::NoModifier},
    {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
    {"Esc", Qt::Key_Escape, Qt::NoModifier},
    {"Tab", Qt::Key_Tab, Qt::NoModifier},
    {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier},
    {"C+Tab", Qt::Key_Tab, Qt::ControlModifier},
    {"CS+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier},
    {"C+PgDn", Qt::Key_PageDown, Qt::ControlModifier},
    {"C+PgUp", Qt::Key_PageUp, Qt::ControlModifier},
    {"C+Del", Qt::Key_Delete, Qt::ControlModifier},
    {"Digit5", Qt::Key_5, Qt::NoModifier},
};

} // namespace

namespace KeyScript {

void run(WindowHarness &h, const QString &script, const std::function<void(const Before &)> &after)
{
    for (const QString &word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1Char('@'))) {
            h.focus(word.mid(1).toLatin1().constData());
            continue;
        }
        if (word == QLatin1String("Yes")) {
            // This only queues the answer, so Yes has to stand before the word that raises the
            // question.
            h.modals().push([](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                box->button(QMessageBox::Yes)->click();
            });
            continue;
        }
        // The order of the separators matters: "p220memE~a=b" commits "a=b", because ~ is looked
        // for before =. The text runs to the end of the word, so later separators of the same kind
        // stay in it.
        if (word.contains(QLatin1Char('~'))) {
            h.commit(word.section(QLatin1Char('~'), 0, 0).toLatin1().constData(), word.section(QLatin1Char('~'), 1));
            continue;
        }
        if (word.contains(QLatin1Char('#'))) {
            h.clickRow(word.section(QLatin1Char('#'), 0, 0).toLatin1().constData(),
                       word.section(QLatin1Char('#'), 1).toInt());
            continue;
        }
        if (word.contains(QLatin1Char('='))) {
            h.type(word.section(QLatin1Char('='), 0, 0).toLatin1().constData(), word.section(QLatin1Char('='), 1));
            continue;
        }
        const auto *key = std::find_if(std::begin(Keys), std::end(Keys),
                                       [&word](const KeyWord &k) { return word == QLatin1String(k.word); });
        QVERIFY2(key != std::end(Keys), qPrintable(word));
        // Taken before the key is sent, since the key may move the focus, show a box or change the
        // page.
        const Before before{h.focusedName(), key->key, h.modals().count(), h.pageRow(), h.text("p01cntL")};
        h.keyToFocused(key->key, key->mods);
        if (after)
            after(before);
        // A failed check inside `after` returns from that function alone; this ends the script as
        // well.
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace KeyScript
