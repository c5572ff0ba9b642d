#pragma once
#include <QString>
#include <span>

// The twenty value fields of the entry page, in column order: what each
// holds, the hint it shows, how the arrow keys step it, where an empty
// field starts from and what Return does.
struct EntryField
{
    enum class Step { Integer, Decimal, Mark, Memo };
    enum class Start { None, Previous, OtherField };

    const char *name; // object name of the edit box
    const char *column; // column of IBPLG
    const char16_t *hint;
    Step step;
    Start start;
    int startField; // the table index of the field to start from, for Start::OtherField
    const char *constant; // when the start is still empty
    bool savesOnReturn;
};

std::span<const EntryField> entryFields();

namespace EntryText {
inline constexpr char16_t New[] = u"新規";
inline constexpr char16_t Modify[] = u"修正";
inline constexpr char16_t CheckDate[] = u"日付を確認してください";
} // namespace EntryText
