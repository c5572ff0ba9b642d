#include "entry/EntryFields.h"

namespace {

constexpr char16_t NumberHint[] = u"↑↓キーで数字が変わります";
constexpr char16_t MarkHint[] = u"↑↓キーで表示が変わります";
constexpr char16_t MemoHint[] = u"↑↓キーで前回のメモをコピーします";

using S = EntryField::Step;
using F = EntryField::Start;

constexpr EntryField Fields[] = {
    {NumberHint, S::Integer, F::Previous, -1, "120", true},   {NumberHint, S::Integer, F::Previous, -1, "80", true},
    {NumberHint, S::Integer, F::Previous, -1, "50", true},    {NumberHint, S::Integer, F::OtherField, 0, "120", true},
    {NumberHint, S::Integer, F::OtherField, 1, "80", true},   {NumberHint, S::Integer, F::OtherField, 2, "50", true},
    {NumberHint, S::Integer, F::OtherField, 0, "120", true},  {NumberHint, S::Integer, F::OtherField, 1, "80", true},
    {NumberHint, S::Integer, F::OtherField, 2, "50", true},   {NumberHint, S::Integer, F::OtherField, 6, "120", true},
    {NumberHint, S::Integer, F::OtherField, 7, "80", true},   {NumberHint, S::Integer, F::OtherField, 8, "50", true},
    {NumberHint, S::Decimal, F::Previous, -1, "40.0", false}, {MarkHint, S::Mark, F::None, -1, nullptr, false},
    {MarkHint, S::Mark, F::None, -1, nullptr, false},         {MarkHint, S::Mark, F::None, -1, nullptr, false},
    {NumberHint, S::Mark, F::None, -1, nullptr, true},        {NumberHint, S::Mark, F::None, -1, nullptr, true},
    {NumberHint, S::Mark, F::None, -1, nullptr, true},        {MemoHint, S::Memo, F::Previous, -1, nullptr, true},
};

} // namespace

std::span<const EntryField> entryFields()
{
    return Fields;
}

const RecordField &entryRecord(int index)
{
    return RecordFields::values()[size_t(index)];
}
