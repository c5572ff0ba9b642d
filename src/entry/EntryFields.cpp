/*
 * Holds the constant table behind the entry page's value fields, whose row numbers are also the
 * indexes into the record description's values.
 */
#include "entry/EntryFields.h"

namespace {

constexpr char16_t NumberHint[] = u"↑↓キーで数字が変わります";
constexpr char16_t MarkHint[] = u"↑↓キーで○と×が変わります";
constexpr char16_t MemoHint[] = u"↑↓キーで前回のメモをコピーします";

using S = EntryField::Step;
using F = EntryField::Start;

// The row order is fixed, since startField names rows by number. Rows 0 to 2 start from the
// previous record, 3 to 8 from rows 0 to 2, and 9 to 11 from rows 6 to 8: an empty row 9 takes the
// text of row 6, or "120" when that is empty too.
constexpr EntryField Fields[] = {
    {NumberHint, S::Integer, F::Previous, -1, "120"},  {NumberHint, S::Integer, F::Previous, -1, "80"},
    {NumberHint, S::Integer, F::Previous, -1, "50"},   {NumberHint, S::Integer, F::OtherField, 0, "120"},
    {NumberHint, S::Integer, F::OtherField, 1, "80"},  {NumberHint, S::Integer, F::OtherField, 2, "50"},
    {NumberHint, S::Integer, F::OtherField, 0, "120"}, {NumberHint, S::Integer, F::OtherField, 1, "80"},
    {NumberHint, S::Integer, F::OtherField, 2, "50"},  {NumberHint, S::Integer, F::OtherField, 6, "120"},
    {NumberHint, S::Integer, F::OtherField, 7, "80"},  {NumberHint, S::Integer, F::OtherField, 8, "50"},
    {NumberHint, S::Decimal, F::Previous, -1, "40.0"}, {MarkHint, S::Mark, F::None, -1, nullptr},
    {MarkHint, S::Mark, F::None, -1, nullptr},         {MarkHint, S::Mark, F::None, -1, nullptr},
    {MarkHint, S::Mark, F::None, -1, nullptr},         {MarkHint, S::Mark, F::None, -1, nullptr},
    {MarkHint, S::Mark, F::None, -1, nullptr},         {MemoHint, S::Memo, F::Previous, -1, nullptr},
};

} // namespace

std::span<const EntryField> entryFields()
{
    return Fields;
}

// The index is not checked here, so callers keep it within the table.
const RecordField &entryRecord(int index)
{
    return RecordFields::values()[size_t(index)];
}
