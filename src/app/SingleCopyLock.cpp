#include "app/SingleCopyLock.h"

#include "store/Store.h"

#include <QDir>

SingleCopyLock::SingleCopyLock()
    : m_lock(QDir::current().absoluteFilePath(fileName())), m_state(State::Failed)
{
    m_lock.setStaleLockTime(0);
    if (m_lock.tryLock(0))
        m_state = State::Held;
    else if (m_lock.error() == QLockFile::LockFailedError)
        m_state = State::HeldElsewhere;
}

QString SingleCopyLock::failure() const
{
    return QStringLiteral("%1 を作れないため、二重起動を防げず、バックアップも取りませんでした")
        .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(fileName())));
}

QString SingleCopyLock::fileName()
{
    return Store::LogFile + QStringLiteral(".lock");
}
