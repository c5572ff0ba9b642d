#pragma once
#include "store/RecordFields.h"

#include <QString>
#include <Qt>
#include <optional>
#include <span>

// How the entry page works each of the twenty value fields, in the order of
// the record description's values (which says what each holds and names
// its control): the hint it shows, how the arrow keys step it and where an
// empty field starts from. Return in any of them saves the day.
struct EntryField
{
    enum class Step { Integer, Decimal, Mark, Memo };
    enum class Start { None, Previous, OtherField };

    const char16_t *hint;
    Step step;
    Start start;
    int startField; // the table index of the field to start from, for Start::OtherField
    const char *constant; // when the start is still empty
    // What the field asks the input method for: a number or a mark is
    // typed directly; nothing for the memo, which keeps the input method.
    std::optional<Qt::InputMethodHints> inputHints() const
    {
        switch (step) {
        case Step::Integer:
            return Qt::ImhDigitsOnly;
        case Step::Decimal:
            return Qt::ImhFormattedNumbersOnly;
        case Step::Mark:
            return Qt::ImhNone;
        case Step::Memo:
            break;
        }
        return std::nullopt;
    }
};

std::span<const EntryField> entryFields();
// The description of the value field at the table index.
const RecordField &entryRecord(int index);

namespace EntryText {
inline constexpr char16_t New[] = u"新規";
inline constexpr char16_t Modify[] = u"修正";
inline constexpr char16_t CheckDate[] = u"日付を確認してください";
inline constexpr char16_t DeleteQuestion[] = u"%1 の記録を削除しますか？";
inline constexpr char16_t NothingToDelete[] = u"%1 の記録はありません。";
} // namespace EntryText
