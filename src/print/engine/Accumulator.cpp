/*
 * Folds the text cells of one field into a running sum, count and bounds, so that an aggregate can
 * be read without going back to the rows.
 */
#include "print/engine/Accumulator.h"

#include <QLocale>

namespace report {

bool Accumulator::add(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return false;
    // The first number sets both bounds: starting from 0 would report a minimum of 0 for 5 and 7.
    m_min = m_count == 0 ? number : qMin(m_min, number);
    m_max = m_count == 0 ? number : qMax(m_max, number);
    m_sum += number;
    ++m_count;
    return true;
}

double Accumulator::result(AggregateFunction function) const
{
    switch (function) {
    case AggregateFunction::Sum:
        return m_sum;
    case AggregateFunction::Avg:
        return m_count == 0 ? 0 : m_sum / m_count;
    case AggregateFunction::Min:
        return m_min;
    case AggregateFunction::Max:
        return m_max;
    case AggregateFunction::Count:
        return m_count;
    }
    return 0;
}

} // namespace report
