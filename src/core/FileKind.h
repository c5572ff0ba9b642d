#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// What stands under a name the program reads or writes itself. A folder,
// a FIFO, a device or a socket there is refused before anything opens it:
// open() on a FIFO waits for a writer that never comes.
namespace FileKind {

// Japanese name of the kind of thing under `path` when it is none the
// program can use (a folder, a FIFO, a device, a socket), else empty. A
// symbolic link is looked at itself, never followed: a writer replaces it.
QString odd(const QString &path);

// The kind of what `path` leads to, links followed, when opening it could
// wait (a FIFO, a device), else empty.
QString blocking(const QString &path);

// "PATH はファイルではありません（KIND）" for a name that odd() refuses.
QString refusal(const QString &path, const QString &kind);

// The whole content of a small file, read without blocking on whatever
// stands there; nullopt when nothing is there. Throws AppError naming the
// file when it is no plain file or cannot be read.
std::optional<QByteArray> readSmall(const QString &path);

} // namespace FileKind
