#pragma once
#include <QString>
#include <functional>

class WindowHarness;

// The key scripts the window tests are written in: words separated by
// blanks.
//   @name       give the focus to a control, as a mouse click would
//   name=text   type the text over the field's text
//   name~text   an input method commits the text over the field's text
//   name#row    a mouse click on that row of the grid
//   Yes         the next question is answered はい (otherwise いいえ)
//   Up Down S+Up S+Down KS+Down Ret Enter Esc Tab Backtab C+Tab CS+Tab
//   C+PgDn C+PgUp C+Del Digit5
//               a key to the focused control (S+ Shift, K keypad, C+ Ctrl;
//               Digit5 types the character 5)
namespace KeyScript {

// What the page was just before a key went to it.
struct Before
{
    QString focus; // the focused control's name
    int key;
    int told; // message boxes shown so far
    QString page; // the page's row
    QString cnt; // the record number label
};

// Runs the script; after each key, when given, `after` checks what it did.
void run(WindowHarness &h, const QString &script, const std::function<void(const Before &)> &after = {});

} // namespace KeyScript
