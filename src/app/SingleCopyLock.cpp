/*
 * Tries a lock file once on construction and sorts the outcome into a state the caller acts on.
 * tryLock() tells a held lock from a file that cannot be made, then reads the holder's details to
 * tell this computer from another. replace() removes the file and tries again, either at once for
 * an unreadable lock or through takeOver() after the person agreed.
 */
#include "app/SingleCopyLock.h"

#include "core/PrivateFiles.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

namespace {
// An empty lock is read once more after this long before it counts as none.
constexpr unsigned long StartingCopyMs = 200;
} // namespace

void SingleCopyLock::waitForStartingCopy()
{
    QThread::msleep(StartingCopyMs);
}

SingleCopyLock::SingleCopyLock()
    : SingleCopyLock(QDir::current().absoluteFilePath(fileName()))
{
}

SingleCopyLock::SingleCopyLock(const QString &path, const Wait &wait)
    : m_path(path),
      m_lock(path)
{
    // Zero turns off QLockFile's ageing, which by default treats a lock as stale after 30 seconds;
    // a copy left open all day keeps its lock.
    m_lock.setStaleLockTime(0);
    tryLock(wait);
}

void SingleCopyLock::tryLock(const Wait &wait)
{
    const QFileInfo info(m_path);
    // exists() is false for a link whose target is missing, so isSymLink() is asked as well; such
    // a link counts as NotAFile.
    if ((info.exists() || info.isSymLink()) && !info.isFile()) {
        m_state = State::NotAFile;
        return;
    }
    {
        const PrivateFiles privateFiles;
        if (m_lock.tryLock(0)) {
            m_state = State::Held;
            return;
        }
    }
    // LockFailedError means that someone else holds the lock; any other error means that the file
    // could not be made, so there is no holder to read.
    if (m_lock.error() != QLockFile::LockFailedError) {
        m_state = State::Failed;
        return;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    bool readable = m_lock.getLockInfo(&pid, &host, &application);
    if (!readable) {
        wait();
        readable = m_lock.getLockInfo(&pid, &host, &application);
    }
    if (!readable) {
        replace();
        return;
    }
    // A lock that names no host is taken as this computer's and ends as HeldByRunningCopy.
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        m_state = State::HeldByOtherComputer;
        m_otherComputer = host;
        return;
    }
    m_state = State::HeldByRunningCopy;
}

// Removes the lock file there and makes ours; a copy that made its own in
// between wins.
void SingleCopyLock::replace()
{
    const PrivateFiles privateFiles;
    if (!m_lock.removeStaleLockFile())
        m_state = State::Failed;
    else if (m_lock.tryLock(0))
        m_state = State::Held;
    else
        m_state = m_lock.error() == QLockFile::LockFailedError ? State::HeldByRunningCopy : State::Failed;
}

bool SingleCopyLock::takeOver()
{
    // In any other state nothing is removed, so a running copy's lock cannot be taken this way.
    if (m_state == State::HeldByOtherComputer)
        replace();
    return m_state == State::Held;
}

QString SingleCopyLock::failure() const
{
    const QString path = QDir::toNativeSeparators(m_path);
    if (m_state == State::NotAFile)
        return QStringLiteral("%1 がファイルではないため、二重起動を防げず、バックアップも取りませんでした").arg(path);
    return QStringLiteral("%1 を作れないため、二重起動を防げず、バックアップも取りませんでした").arg(path);
}

QString SingleCopyLock::otherComputerQuestion() const
{
    return QStringLiteral("記録ファイルは別のコンピュータ「%1」で開かれている可能性があります"
                          "（ロックファイル %2）。\n"
                          "両方で記録すると、互いの記録を上書きします。"
                          "そのコンピュータで血圧記録を閉じていることを確かめてください。\n\n"
                          "このまま起動しますか？")
        .arg(m_otherComputer, QDir::toNativeSeparators(m_path));
}

QString SingleCopyLock::fileName()
{
    return Store::LogFile + QStringLiteral(".lock");
}
