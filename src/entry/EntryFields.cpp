#include "entry/EntryFields.h"

namespace {

constexpr char16_t NumberHint[] = u"↑↓キーで数字が変わります";
constexpr char16_t MarkHint[] = u"↑↓キーで表示が変わります";
constexpr char16_t MemoHint[] = u"↑↓キーで前回のメモをコピーします";

using S = EntryField::Step;
using F = EntryField::Start;

constexpr EntryField Fields[] = {
    {"p201ka1hE", "KA1H", NumberHint, S::Integer, F::Previous, -1, "120", true},
    {"p202ka1lE", "KA1L", NumberHint, S::Integer, F::Previous, -1, "80", true},
    {"p203ka1mE", "KA1M", NumberHint, S::Integer, F::Previous, -1, "50", true},
    {"p204ka2hE", "KA2H", NumberHint, S::Integer, F::OtherField, 0, "120", true},
    {"p205ka2lE", "KA2L", NumberHint, S::Integer, F::OtherField, 1, "80", true},
    {"p206ka2mE", "KA2M", NumberHint, S::Integer, F::OtherField, 2, "50", true},
    {"p207ky1hE", "KY1H", NumberHint, S::Integer, F::OtherField, 0, "120", true},
    {"p208ky1lE", "KY1L", NumberHint, S::Integer, F::OtherField, 1, "80", true},
    {"p209ky1mE", "KY1M", NumberHint, S::Integer, F::OtherField, 2, "50", true},
    {"p210ky2hE", "KY2H", NumberHint, S::Integer, F::OtherField, 6, "120", true},
    {"p211ky2lE", "KY2L", NumberHint, S::Integer, F::OtherField, 7, "80", true},
    {"p212ky2mE", "KY2M", NumberHint, S::Integer, F::OtherField, 8, "50", true},
    {"p213tgE", "TG", NumberHint, S::Decimal, F::Previous, -1, "40.0", false},
    {"p214sch01E", "SJ1", MarkHint, S::Mark, F::None, -1, nullptr, false},
    {"p215sch02E", "SJ2", MarkHint, S::Mark, F::None, -1, nullptr, false},
    {"p216sch03E", "SJ3", MarkHint, S::Mark, F::None, -1, nullptr, false},
    {"p217fycAE", "FYA", NumberHint, S::Mark, F::None, -1, nullptr, true},
    {"p218fycHE", "FYH", NumberHint, S::Mark, F::None, -1, nullptr, true},
    {"p219fycYE", "FYY", NumberHint, S::Mark, F::None, -1, nullptr, true},
    {"p220memE", "MEM", MemoHint, S::Memo, F::Previous, -1, nullptr, true},
};

} // namespace

std::span<const EntryField> entryFields()
{
    return Fields;
}
