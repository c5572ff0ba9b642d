/*
 * Tells regular files from the other things a path can name, and reads small ones without waiting.
 * The look-ups turn a mode into a Japanese phrase; empty means no objection, which includes a path
 * that cannot be examined. The reader opens first and checks the type on the open descriptor, so
 * what is checked is what is read.
 */
#include "core/FileKind.h"

#include "core/AppError.h"
#include "core/ErrorText.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("フォルダです");
    if (S_ISFIFO(mode))
        return QStringLiteral("名前付きパイプです");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("デバイスです");
    if (S_ISSOCK(mode))
        return QStringLiteral("ソケットです");
    // A regular file ends here, and so does a symbolic link, which lstat() reports as itself.
    return {};
}

} // namespace

namespace FileKind {

QString odd(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return kindOf(st.st_mode);
}

QString blocking(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // A folder or socket gives empty although kindOf() has words for it: neither makes open()
    // wait.
    return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? kindOf(st.st_mode) : QString();
}

QString refusal(const QString &path, const QString &kind)
{
    return QStringLiteral("%1 はファイルではありません（%2）").arg(QDir::toNativeSeparators(path), kind);
}

std::optional<QByteArray> readSmall(const QString &path)
{
    // Non-blocking, so that a FIFO opens at once and is then refused.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // open() follows links, so a link to a missing target also counts as nothing there.
        if (errno == ENOENT)
            return std::nullopt;
        throw AppError(
            QStringLiteral("%1 を読めません\n%2").arg(QDir::toNativeSeparators(path), ErrorText::ofErrno(errno)));
    }
    QFile file;
    // Until this succeeds the descriptor must be closed by hand; afterwards file closes it on
    // every return or throw.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw AppError(QStringLiteral("%1 を読めません\n%2")
                           .arg(QDir::toNativeSeparators(path), ErrorText::ofText(file.errorString())));
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        throw AppError(
            QStringLiteral("%1 を読めません\n%2").arg(QDir::toNativeSeparators(path), ErrorText::ofErrno(errno)));
    if (!S_ISREG(st.st_mode))
        throw AppError(refusal(path, kindOf(st.st_mode)));
    // readAll() returns whatever it got before a failure, so a partial read shows up only in
    // error().
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("%1 を読めません\n%2")
                           .arg(QDir::toNativeSeparators(path), ErrorText::ofText(file.errorString())));
    return content;
}

} // namespace FileKind
