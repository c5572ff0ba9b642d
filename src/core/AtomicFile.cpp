/*
 * Writes a temporary file beside the target and renames it over the target. The order is open(),
 * writing through device(), then commit(). m_temporary names the file still to be removed and is
 * empty when there is none, so cancel() can run again from the destructor without harm.
 */
#include "core/AtomicFile.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/FileKind.h"
#include "core/IoReason.h"

#include <QDir>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int TemporaryTailLength = 7; // ".XXXXXX"
} // namespace

AtomicFile::AtomicFile(const QString &path, Mode mode)
    : m_path(path),
      m_keep(mode)
{
}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::isTemporaryOf(const QString &name, const QString &target)
{
    // For the target "a.csv" (5 characters), "a.csv.Ab12Cd" has 5 + 7 = 12 and matches;
    // "a.csv.bak" has 9 and does not.
    return name.size() == target.size() + TemporaryTailLength && name.startsWith(target + QLatin1Char('.'));
}

void AtomicFile::refuseOddKind()
{
    const QString kind = FileKind::odd(m_path);
    if (!kind.isEmpty())
        fail(QStringLiteral("書き込めません"), FileKind::refusal(m_path, kind));
}

void AtomicFile::open()
{
    refuseOddKind();
    struct stat st = {};
    const QByteArray name = QFile::encodeName(m_path);
    // lstat looks at a link itself, so a link is not a regular file here and its target's mode is
    // not taken over.
    const bool keep = m_keep == Mode::KeepExisting && ::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode);
    // 0100644 becomes 0644; 0 tells commit() to leave the mode as mkostemp set it.
    m_mode = keep ? (st.st_mode & 07777) : 0;
    // mkostemp makes the file 0600 and never opens what is already there.
    QByteArray pattern = name + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("書き込み用に開けません"), ErrorText::ofErrno(errno));
    m_temporary = QFile::decodeName(pattern);
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(QStringLiteral("書き込み用に開けません"), ErrorText::ofText(m_file.errorString()));
    }
}

// Each step is checked on its own. The flush comes first even after a
// failed write: what a short write left in the buffer is tried again, and
// that try gives the system's reason.
void AtomicFile::commit()
{
    // Also stops a commit() without open(), or after cancel().
    if (!m_file.isOpen())
        fail(QStringLiteral("書き込めません"), ErrorText::ofText(m_file.errorString()));
    // Cleared so that an older error is not reported as this one's reason.
    errno = 0;
    const bool flushed = m_file.flush();
    if (!flushed || m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("書き込めません"), ioReason(m_file, errno));
    if (m_mode != 0 && ::fchmod(m_file.handle(), m_mode) != 0)
        fail(QStringLiteral("書き込めません"), ErrorText::ofErrno(errno));
    // Synced before the rename, or a crash could leave the target's name on incomplete content.
    if (::fsync(m_file.handle()) != 0)
        fail(QStringLiteral("ディスクに書き込めません"), ErrorText::ofErrno(errno));
    m_file.close();
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0)
        fail(QStringLiteral("置き換えられません"), ErrorText::ofErrno(errno));
    // The temporary name is gone now; cancel() must not try to unlink it.
    m_temporary.clear();
}

void AtomicFile::cancel()
{
    m_file.close();
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

void AtomicFile::fail(const QString &what, const QString &reason)
{
    cancel();
    throw AppError(QStringLiteral("%1: %2\n%3").arg(QDir::toNativeSeparators(m_path), what, reason));
}
