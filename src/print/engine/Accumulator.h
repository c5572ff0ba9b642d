#pragma once
#include <QString>

#include "print/engine/TextExpression.h"

namespace report {

// The values of one field over the rows of a data band. Empty values are no
// values: they count neither in the sum nor in the number of values.
class Accumulator
{
public:
    // False, and nothing counted, for a value that is not a number.
    bool add(const QString &value);
    // 0 when no row had a value.
    double result(AggregateFunction function) const;

private:
    double m_sum = 0;
    double m_min = 0;
    double m_max = 0;
    int m_count = 0;
};

} // namespace report
