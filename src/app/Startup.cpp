#include "app/Startup.h"

#include "core/AppError.h"
#include "entry/steppers/Clock.h"
#include "store/DailyBackup.h"
#include "store/Store.h"

Startup::Startup()
{
    if (m_lock.state() == SingleCopyLock::State::HeldByRunningCopy) {
        m_refused = true;
        StartupNotices::tellWithoutWindow(QStringLiteral("血圧記録は既に起動しています"));
        return;
    }
    m_translations.install(QtTranslations::chosenLocale());
    if (m_lock.state() == SingleCopyLock::State::HeldByOtherComputer) {
        // No by default: two computers on one log overwrite each other.
        if (!StartupNotices::askWithoutWindow(m_lock.otherComputerQuestion()) || !m_lock.takeOver()) {
            m_refused = true;
            return;
        }
    }
    if (m_lock.state() != SingleCopyLock::State::Held) {
        m_notices.add(m_lock.failure());
        return;
    }
    try {
        DailyBackup(Store::LogFile).run(Clock::today());
    } catch (const AppError &e) {
        m_notices.add(e.text());
    }
}
