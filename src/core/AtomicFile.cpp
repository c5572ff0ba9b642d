#include "core/AtomicFile.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/IoReason.h"
#include "core/PrivateFiles.h"

#include <QDir>
#include <cerrno>
#include <unistd.h>

AtomicFile::AtomicFile(const QString &path)
    : m_path(path),
      m_file(path)
{
    // Written in place, a half-written file would replace a whole one.
    m_file.setDirectWriteFallback(false);
}

AtomicFile::~AtomicFile()
{
    cancel();
}

void AtomicFile::open()
{
    errno = 0;
    // A new file is the user's alone; one that exists keeps its mode.
    const PrivateFiles privateFiles;
    if (!m_file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("書き込み用に開けません"), ioReason(m_file, errno));
}

// Each step is checked on its own: the save file ignores a failed sync,
// and a failed last flush inside its commit can leave no error behind. The
// flush comes first even after a failed write: what a short write left in
// the buffer is tried again, and that try gives the system's reason.
void AtomicFile::commit()
{
    if (!m_file.isOpen())
        fail(QStringLiteral("書き込めません"), ErrorText::ofText(m_file.errorString()));
    errno = 0;
    const bool flushed = m_file.flush();
    if (!flushed || m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("書き込めません"), ioReason(m_file, errno));
    if (::fsync(m_file.handle()) != 0)
        fail(QStringLiteral("ディスクに書き込めません"), ErrorText::ofErrno(errno));
    errno = 0;
    if (!m_file.commit())
        fail(QStringLiteral("置き換えられません"), ioReason(m_file, errno));
}

void AtomicFile::cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void AtomicFile::fail(const QString &what, const QString &reason)
{
    cancel();
    throw AppError(QStringLiteral("%1: %2\n%3").arg(QDir::toNativeSeparators(m_path), what, reason));
}
