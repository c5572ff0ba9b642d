#pragma once
#include <QString>
#include <optional>

// The home blood-pressure target a doctor sets for the patient: readings
// below it are on target. Whole mmHg, both within the plausible range of
// a reading, the systolic above the diastolic by as much as a reading's.
struct HomeTarget
{
    int systolic = 125;
    int diastolic = 75;

    // "125/75".
    QString text() const;
    bool operator==(const HomeTarget &) const = default;

    // The next of the offered targets, 125/75, 130/80 and 135/85, after
    // this one (direction 1) or before it (-1), cycling; a typed target
    // steps to the nearest offered one.
    HomeTarget stepped(int direction) const;
    // Two whole numbers "130/80"; nothing, and why in *why, when the text
    // is no target.
    static std::optional<HomeTarget> read(const QString &text, QString *why = nullptr);
};
