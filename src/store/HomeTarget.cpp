/*
 * Formats, steps and parses a target pair. Stepping compares only the systolic value with the
 * presets. Parsing checks the form, the range of each number, their order and then their gap, and
 * the first check that fails gives the reason.
 */
#include "store/HomeTarget.h"

#include "store/RecordFields.h"

#include <QRegularExpression>
#include <iterator>

namespace {

// Must stay in ascending systolic order: stepping takes the first preset above the current value
// or the last one below it.
constexpr HomeTarget Presets[] = {{125, 75}, {130, 80}, {135, 85}};

} // namespace

QString HomeTarget::text() const
{
    return QStringLiteral("%1/%2").arg(systolic).arg(diastolic);
}

HomeTarget HomeTarget::stepped(int direction) const
{
    const int n = int(std::size(Presets));
    if (direction > 0) {
        for (const HomeTarget &preset : Presets) {
            if (preset.systolic > systolic)
                return preset;
        }
        // Nothing lies above, so the step wraps: 135/85 goes to 125/75, while a typed 128/70 has
        // already returned 130/80.
        return Presets[0];
    }
    // Any direction that is not positive, zero included, steps down: 128/70 gives 125/75, and
    // 125/75 wraps to 135/85.
    for (int i = n - 1; i >= 0; --i) {
        if (Presets[i].systolic < systolic)
            return Presets[i];
    }
    return Presets[n - 1];
}

std::optional<HomeTarget> HomeTarget::read(const QString &text, QString *why)
{
    auto refuse = [why](const QString &reason) -> std::optional<HomeTarget> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // ASCII digits only: four digits are past every plausible reading.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,4})/([0-9]{1,4})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return refuse(QStringLiteral("目標 '%1' は 収縮期/拡張期 の形の整数で入力してください（例 130/80）").arg(text));
    // With at most four digits each, the conversion cannot overflow.
    const HomeTarget target{match.captured(1).toInt(), match.captured(2).toInt()};
    const PlausibleRange range = *RecordFields::plausibleRange(RecordField::Kind::Reading);
    for (int value : {target.systolic, target.diastolic}) {
        if (value < range.min || value > range.max)
            return refuse(QStringLiteral("目標 '%1' の %2 は %3〜%4 の範囲外です")
                              .arg(text)
                              .arg(value)
                              .arg(range.min)
                              .arg(range.max));
    }
    // Equal values are refused too, so the gap computed below is at least 1.
    if (target.diastolic >= target.systolic)
        return refuse(QStringLiteral("目標 '%1' は 収縮期を拡張期より大きくしてください").arg(text));
    // A target is a pair a body can have, as a reading is: the settings
    // table may hold one typed by hand, such as 300/20.
    const int gap = target.systolic - target.diastolic;
    if (gap < RecordFields::PairGapMin || gap > RecordFields::PairGapMax)
        return refuse(QStringLiteral("目標 '%1' の収縮期と拡張期の差 %2 は %3〜%4 の範囲外です")
                          .arg(text)
                          .arg(gap)
                          .arg(RecordFields::PairGapMin)
                          .arg(RecordFields::PairGapMax));
    return target;
}
