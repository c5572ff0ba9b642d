#include "core/AtomicFile.h"

#include "core/AppError.h"

#include <QDir>
#include <cerrno>
#include <cstring>

AtomicFile::AtomicFile(const QString &path)
    : m_path(path),
      m_file(path)
{
    // Written in place, a half-written file would replace a whole one.
    m_file.setDirectWriteFallback(false);
}

AtomicFile::~AtomicFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void AtomicFile::open()
{
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("書き込み用に開けません"));
}

void AtomicFile::commit()
{
    errno = 0;
    const bool written = m_file.error() == QFileDevice::NoError;
    if (!written || !m_file.commit())
        fail(QStringLiteral("書き込めません"));
}

void AtomicFile::cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void AtomicFile::fail(const QString &what)
{
    // The device's own text where it has one; the system's otherwise, since
    // a failed sync or rename can leave "Unknown error" behind.
    QString reason = m_file.errorString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && errno != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    cancel();
    throw AppError(QStringLiteral("%1: %2\n%3").arg(QDir::toNativeSeparators(m_path), what, reason));
}
