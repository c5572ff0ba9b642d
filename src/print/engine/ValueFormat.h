#pragma once
#include <QString>
#include <optional>

#include "print/engine/DateFormat.h"
#include "print/engine/Definition.h"
#include "print/engine/NumberFormat.h"

namespace report {

// An object's display format, read once and applied to each value it shows.
// A value the format cannot read as a number or date shows as it stands.
class ValueFormat
{
public:
    ValueFormat() = default;
    // A format string that cannot be read sets *error and formats nothing.
    static ValueFormat compile(const DisplayFormat &format, QString *error);

    QString apply(const QString &value) const; // a field's text
    QString apply(double value) const; // an aggregate's result

private:
    std::optional<NumberFormat> m_number;
    std::optional<DateFormat> m_date;
};

} // namespace report
