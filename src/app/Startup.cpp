#include "app/Startup.h"

#include "core/AppError.h"
#include "entry/steppers/Clock.h"
#include "store/DailyBackup.h"
#include "store/Store.h"

Startup::Startup()
{
    if (otherCopyRuns())
        return;
    m_translations.install(QtTranslations::chosenLocale());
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

void Startup::tellOtherCopyRuns()
{
    StartupNotices::tellWithoutWindow(QStringLiteral("血圧記録は既に起動しています"));
}
