#pragma once
#include <QString>
#include <Qt>
#include <functional>

// The arrow-key steppers of the entry and print fields. Each takes the
// field's text and a Qt key code and changes the text in place: Qt::Key_Up
// and Qt::Key_Down step, any other key leaves the value (the text may still
// be rewritten in its normal form).
namespace Steppers {

// Up gives the earlier day, Down the later; exactly Shift steps a calendar
// month. Empty text starts from today; the text is read as DateReader reads
// it and written as yyyy/MM/dd. A text that is no date is kept and
// inform() gets "日付を確認してください".
void ucDt(QString &sdt, int key, Qt::KeyboardModifiers mods, const std::function<void(const QString &)> &inform);

// Whole numbers, one per key. Throws AppError on a text that is no integer
// or a step past the 32-bit range; sn is then unchanged.
void ucNm(QString &sn, int key);

// One-decimal values such as the weight, one tenth per key, written with at
// least two integer digits (05.5, -00.1). Throws AppError like ucNm.
void ucNmB(QString &sn, int key);

// Number text as a Japanese input method types it: spaces around (ASCII
// or ideographic) go, full-width digits, the full-width hyphen-minus, the
// minus sign and the full-width full stop become their ASCII forms, and the
// full-width solidus and the middle dot mozc types for "/" become "/"
// (the target's "130/80"). Every other character stays as it is, for the
// number readers to refuse.
void ucAsciiNumber(QString &sn);

// Marks: empty -> "○" -> "×" -> empty on either arrow, a look-alike steps
// from the mark it stands for; other text stays.
void ucJt(QString &st, int key);
// The texts a mark field holds: empty, "○" and "×".
bool isMark(const QString &st);
// Rewrites the crosses and circles input methods offer (☓ ☒ ✗ ✕ ╳ ｘ Ｘ x X,
// ◯ 〇 ｏ Ｏ o O) as "×" and "○" and drops spaces around; true when the
// text then is a mark. Other text stays as typed.
bool readMark(QString &st);

} // namespace Steppers
