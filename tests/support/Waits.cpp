#include "Waits.h"

#include <QObject>
#include <QTest>
#include <QTimer>

namespace {
// A button clicks 100 ms after its access key (QAbstractButton::animateClick
// presses it at once and releases it from a timer); this one is due later.
constexpr int AfterTheClickMs = 300;
} // namespace

bool Waits::pastAccessKeyClick()
{
    // Due timers fire in the order of their deadlines however late the
    // machine gets to them, so the button's timer, started by the key before
    // this one, fires first: the wait ends on the order of events, not on a
    // length of time.
    QObject context;
    bool passed = false;
    QTimer::singleShot(AfterTheClickMs, Qt::PreciseTimer, &context, [&passed] { passed = true; });
    return QTest::qWaitFor([&passed] { return passed; }, Deadline);
}
