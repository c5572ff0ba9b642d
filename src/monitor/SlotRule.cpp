/*
 * Turns a loose list of readings into numbered slots of the log. plan() sorts by time, then passes
 * each reading through a chain of checks, so that it ends either in placed or in exactly one of
 * the left-out counts. occasionOf() supplies the day and half of the day, and implausible() keeps
 * impossible values from using up a slot. Nothing here looks at what the log already holds.
 */
#include "monitor/SlotRule.h"

#include "store/RecordFields.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace {

constexpr int MorningFrom = 4;
constexpr int MorningUntil = 12;
constexpr int EveningFrom = 17;

using Measure = RecordField::Measure;

} // namespace

namespace SlotRule {

std::optional<Occasion> occasionOf(const QDateTime &taken)
{
    if (!taken.isValid())
        return std::nullopt;
    const int hour = taken.time().hour();
    if (hour >= MorningFrom && hour < MorningUntil)
        return Occasion{taken.date(), true};
    if (hour >= EveningFrom)
        return Occasion{taken.date(), false};
    // A reading at 01:30 on the 2nd becomes the evening of the 1st. Hours 12 to 16 pass all three
    // tests and have no occasion.
    if (hour < MorningFrom)
        return Occasion{taken.date().addDays(-1), false};
    return std::nullopt;
}

std::optional<QString> implausible(int reading, const MonitorReading &value)
{
    const std::pair<Measure, int> values[] = {
        {Measure::Systolic, value.high}, {Measure::Diastolic, value.low}, {Measure::Pulse, value.pulse}};
    for (const auto &[measure, number] : values) {
        if (measure == Measure::Pulse && number == 0)
            continue;
        if (auto why = RecordFields::implausible(RecordFields::reading(reading, measure), QString::number(number)))
            return why;
    }
    // The pair is judged only once each value has passed alone.
    return RecordFields::implausiblePair(reading, value.high, value.low);
}

SlotPlan plan(QList<MonitorReading> readings, const QDateTime &now)
{
    SlotPlan out;
    // By time, and a reading given twice next to itself.
    std::sort(readings.begin(), readings.end(), [](const MonitorReading &a, const MonitorReading &b) {
        return std::tie(a.taken, a.high, a.low, a.pulse) < std::tie(b.taken, b.high, b.low, b.pulse);
    });
    // Readings placed in each occasion: the morning at 2 × day, the evening
    // at 2 × day + 1.
    QHash<qint64, int> occasionCount;
    const MonitorReading *previous = nullptr;
    for (const MonitorReading &r : std::as_const(readings)) {
        const QDate day = r.taken.date();
        if (day.isValid()) {
            if (!out.first.isValid() || day < out.first)
                out.first = day;
            if (!out.last.isValid() || day > out.last)
                out.last = day;
        }
        const bool again = previous && *previous == r;
        // Moved on before any check can skip the reading, so three equal readings count as one
        // original and two repeats.
        previous = &r;
        if (again) {
            ++out.repeated;
            continue;
        }
        if (r.taken > now) {
            ++out.future;
            continue;
        }
        const std::optional<Occasion> occasion = occasionOf(r.taken);
        if (!occasion) {
            ++out.otherTime;
            continue;
        }
        const int first = occasion->morning ? 0 : 2;
        // Asked before the slot is counted, so a rejected reading leaves its place to the next
        // one. Only whether there is a reason matters here, not its text.
        if (implausible(first, r)) {
            ++out.implausible;
            continue;
        }
        // A new key starts at 0. The count is added to first, so an evening's readings get 2 and
        // then 3, and the next is left out.
        int &count = occasionCount[occasion->day.toJulianDay() * 2 + (occasion->morning ? 0 : 1)];
        if (count >= 2) {
            ++out.thirdOrLater;
            continue;
        }
        out.placed.append(SlotPlacement{occasion->day, first + count, r});
        ++count;
    }
    std::stable_sort(out.placed.begin(), out.placed.end(), [](const SlotPlacement &a, const SlotPlacement &b) {
        return a.day != b.day ? a.day < b.day : a.reading < b.reading;
    });
    return out;
}

} // namespace SlotRule
