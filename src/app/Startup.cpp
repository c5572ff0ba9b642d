/*
 * Runs the checks that come before the log is used, in a fixed order: the lock, the read-only
 * test, the day's backup, then the renumbering of records. Either m_refused is set, or problems
 * are gathered in m_notices and the start goes on. Without the lock, neither backup nor
 * renumbering runs.
 */
#include "app/Startup.h"

#include "core/AppError.h"
#include "entry/steppers/Clock.h"
#include "store/DailyBackup.h"
#include "store/RecordNumberRepair.h"
#include "store/Store.h"
#include "store/Tdm.h"

Startup::Startup()
{
    if (m_lock.state() == SingleCopyLock::State::HeldByRunningCopy) {
        m_refused = true;
        StartupNotices::tellWithoutWindow(QStringLiteral("血圧記録は既に起動しています"));
        return;
    }
    m_translations.install(QtTranslations::chosenLocale());
    // Both a no and a failed takeover refuse the start, so the lock is held once this block is
    // passed.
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
    const QString readOnly = Tdm::readOnlyReason(Store::LogFile);
    if (!readOnly.isEmpty())
        m_notices.add(readOnly + QStringLiteral("\n記録は見るだけになります"));
    DailyBackup backup(Store::LogFile);
    if (backup.logIsEmpty())
        m_notices.add(
            QStringLiteral("記録ファイル %1 は空（0 バイト）でした。新しい記録を始めます").arg(Store::LogFile));
    // The backup comes before the renumbering, so the copy shows the log as it was before that
    // step.
    try {
        backup.run(Clock::today());
    } catch (const AppError &e) {
        // Nothing is changed in a log without the day's copy of it.
        m_notices.add(e.text());
        return;
    }
    try {
        const QStringList renumbered = RecordNumberRepair::run(Store::LogFile);
        if (!renumbered.isEmpty())
            m_notices.add(RecordNumberRepair::notice(renumbered));
    } catch (const AppError &e) {
        m_notices.add(e.text());
    }
}
