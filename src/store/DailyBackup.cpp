#include "store/DailyBackup.h"

#include "core/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

struct CloseDatabase
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

QString failure(const QString &reason)
{
    return QStringLiteral("記録のバックアップを取れませんでした（%1）").arg(reason);
}

QString failure(const char *reason)
{
    return failure(QString::fromUtf8(reason));
}

// Opens a file that must exist (the log) or may be made (the copy).
Database openDatabase(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    Database owned(db);
    if (rc != SQLITE_OK)
        throw AppError(failure(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                            QString::fromUtf8(sqlite3_errstr(rc)))));
    return owned;
}

// Forces the file's bytes to the disk.
void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const QString reason = qt_error_string(errno);
    if (fd >= 0)
        ::close(fd);
    if (!synced) {
        QFile::remove(path);
        throw AppError(failure(reason));
    }
}

} // namespace

DailyBackup::DailyBackup(const QString &logPath)
    : m_log(QFileInfo(logPath).absoluteFilePath())
{
}

QString DailyBackup::folder() const
{
    return QFileInfo(m_log).dir().filePath(QStringLiteral("backup"));
}

QString DailyBackup::copyPath(const QDate &day) const
{
    const QFileInfo log(m_log);
    return QDir(folder()).filePath(log.completeBaseName() + QLatin1Char('-') + day.toString(QStringLiteral("yyyyMMdd"))
                                   + QLatin1Char('.') + log.suffix());
}

bool DailyBackup::run(const QDate &day)
{
    const QString target = copyPath(day);
    if (!QFileInfo::exists(m_log) || QFileInfo::exists(target))
        return false;
    if (!QDir().mkpath(folder()))
        throw AppError(QStringLiteral("バックアップ用のフォルダ %1 を作れません").arg(QDir::toNativeSeparators(folder())));
    copy(target);
    dropOld();
    return true;
}

void DailyBackup::copy(const QString &target) const
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    try {
        // Read-write so that a save cut short by a crash is rolled back
        // first, as the program's own connection would do; the log is
        // never created here.
        Database source = openDatabase(m_log, SQLITE_OPEN_READWRITE);
        Database copyDb = openDatabase(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // The copy is a new file that is dropped when anything fails: no
        // journal and no sync of SQLite's own; one sync of the whole file
        // before it takes its name.
        if (sqlite3_exec(copyDb.get(), "pragma journal_mode = off; pragma synchronous = off", nullptr, nullptr,
                         nullptr)
            != SQLITE_OK)
            throw AppError(failure(sqlite3_errmsg(copyDb.get())));
        sqlite3_backup *backup = sqlite3_backup_init(copyDb.get(), "main", source.get(), "main");
        if (!backup)
            throw AppError(failure(sqlite3_errmsg(copyDb.get())));
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE)
            throw AppError(failure(sqlite3_errstr(stepped)));
        if (finished != SQLITE_OK)
            throw AppError(failure(sqlite3_errmsg(copyDb.get())));
        const int closed = sqlite3_close(copyDb.release());
        if (closed != SQLITE_OK)
            throw AppError(failure(sqlite3_errstr(closed)));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    syncFile(part);
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = qt_error_string(errno);
        QFile::remove(part);
        throw AppError(failure(reason));
    }
}

void DailyBackup::dropOld() const
{
    const QFileInfo log(m_log);
    const QRegularExpression name(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(log.completeBaseName()) + QStringLiteral("-\\d{8}\\.")
        + QRegularExpression::escape(log.suffix())));
    QDir dir(folder());
    // yyyyMMdd names sort in time order.
    QStringList copies = dir.entryList(QDir::Files, QDir::Name);
    copies.removeIf([&name](const QString &file) { return !name.match(file).hasMatch(); });
    for (qsizetype i = 0; i + Kept < copies.size(); ++i) {
        if (!dir.remove(copies.at(i)))
            throw AppError(QStringLiteral("古いバックアップ %1 を消せません")
                               .arg(QDir::toNativeSeparators(dir.filePath(copies.at(i)))));
    }
}
