#include "store/DailyBackup.h"

#include "core/AppError.h"
#include "core/AtomicFile.h"
#include "core/ErrorText.h"
#include "core/FileKind.h"
#include "core/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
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

QString failure(sqlite3 *db)
{
    return failure(ErrorText::ofSqlite(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))));
}

QString failure(int resultCode)
{
    return failure(ErrorText::ofSqlite(resultCode, QString::fromUtf8(sqlite3_errstr(resultCode))));
}

// Opens a file that must exist (the log) or may be made (the copy).
Database openDatabase(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    Database owned(db);
    if (rc != SQLITE_OK)
        throw AppError(failure(QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(path), ErrorText::ofSqlite(rc, QString::fromUtf8(sqlite3_errstr(rc))))));
    return owned;
}

// Forces the file's bytes to the disk.
void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const QString reason = ErrorText::ofErrno(errno);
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

QString DailyBackup::writtenList() const
{
    return QDir(folder()).filePath(QFileInfo(m_log).completeBaseName() + QStringLiteral("-written.txt"));
}

bool DailyBackup::logIsEmpty() const
{
    const QFileInfo log(m_log);
    return log.isFile() && log.size() == 0;
}

bool DailyBackup::run(const QDate &day)
{
    const QString target = copyPath(day);
    // An empty log holds nothing to keep, and its copy must not push a real
    // one out of the rotation.
    if (!QFileInfo::exists(m_log) || logIsEmpty())
        return false;
    const QFileInfo taken(target);
    if (!taken.isSymLink() && taken.exists()) {
        if (!taken.isFile())
            throw AppError(QStringLiteral("%1 がファイルではないため、今日のバックアップを取れませんでした")
                               .arg(QDir::toNativeSeparators(target)));
        return false;
    }
    {
        const PrivateFiles privateFiles;
        if (!QDir().mkpath(folder()))
            throw AppError(
                QStringLiteral("バックアップ用のフォルダ %1 を作れません").arg(QDir::toNativeSeparators(folder())));
    }
    dropUnfinished();
    copy(target);
    // The new copy is listed before anything is deleted, so that a kill in
    // between leaves it known as the newest.
    const QString name = QFileInfo(target).fileName();
    QStringList written = readWritten();
    written.removeAll(name);
    written.append(name);
    writeWritten(written);
    dropOld(written, name);
    return true;
}

bool DailyBackup::isCopyName(const QString &name) const
{
    const QFileInfo log(m_log);
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(log.completeBaseName())
                                            + QStringLiteral("-\\d{8}\\.") + QRegularExpression::escape(log.suffix())));
    return pattern.match(name).hasMatch();
}

// What a kill left on any day: it is never a copy, and would stay forever.
void DailyBackup::dropUnfinished() const
{
    QDir dir(folder());
    const QString part = QStringLiteral(".part");
    const QString list = QFileInfo(writtenList()).fileName();
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if ((name.endsWith(part) && isCopyName(name.chopped(part.size()))) || AtomicFile::isTemporaryOf(name, list))
            dir.remove(name);
    }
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
        Database copyDb = [&part] {
            const PrivateFiles privateFiles;
            return openDatabase(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        }();
        // The copy is a new file that is dropped when anything fails: no
        // journal and no sync of SQLite's own; one sync of the whole file
        // before it takes its name.
        if (sqlite3_exec(copyDb.get(), "pragma journal_mode = off; pragma synchronous = off", nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw AppError(failure(copyDb.get()));
        sqlite3_backup *backup = sqlite3_backup_init(copyDb.get(), "main", source.get(), "main");
        if (!backup)
            throw AppError(failure(copyDb.get()));
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE)
            throw AppError(failure(stepped));
        if (finished != SQLITE_OK)
            throw AppError(failure(copyDb.get()));
        const int closed = sqlite3_close(copyDb.release());
        if (closed != SQLITE_OK)
            throw AppError(failure(closed));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    syncFile(part);
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = ErrorText::ofErrno(errno);
        QFile::remove(part);
        throw AppError(failure(reason));
    }
}

// A list that cannot be read counts as empty: every copy is then as old
// as its file's time says.
QStringList DailyBackup::readWritten() const
{
    std::optional<QByteArray> content;
    try {
        content = FileKind::readSmall(writtenList());
    } catch (const AppError &) {
        return {};
    }
    if (!content)
        return {};
    return QString::fromUtf8(*content).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void DailyBackup::writeWritten(const QStringList &written) const
{
    AtomicFile list(writtenList());
    list.open();
    // A failed write leaves the device's error, which the commit reports.
    list.device().write(written.join(QLatin1Char('\n')).toUtf8() + '\n');
    list.commit();
}

QStringList DailyBackup::oldestFirst(const QStringList &written) const
{
    struct Copy
    {
        QString name;
        QDateTime time;
        bool empty;
    };
    QList<Copy> listed;
    QList<Copy> unlisted;
    for (const QFileInfo &file : QDir(folder()).entryInfoList(QDir::Files)) {
        if (!isCopyName(file.fileName()))
            continue;
        const Copy copy{file.fileName(), file.lastModified(), file.size() == 0};
        (written.contains(copy.name) ? listed : unlisted).append(copy);
    }
    std::sort(listed.begin(), listed.end(),
              [&written](const Copy &a, const Copy &b) { return written.indexOf(a.name) < written.indexOf(b.name); });
    std::sort(unlisted.begin(), unlisted.end(),
              [](const Copy &a, const Copy &b) { return a.time != b.time ? a.time < b.time : a.name < b.name; });
    // A copy a kill kept off the list takes its place by its write time
    // among the listed ones; an empty copy holds nothing and goes first.
    QList<Copy> order;
    for (const Copy &copy : std::as_const(listed)) {
        if (copy.empty)
            order.prepend(copy);
        else
            order.append(copy);
    }
    for (const Copy &copy : std::as_const(unlisted)) {
        qsizetype at = 0;
        if (!copy.empty) {
            at = order.size();
            for (qsizetype i = 0; i < order.size(); ++i) {
                if (!order.at(i).empty && order.at(i).time > copy.time) {
                    at = i;
                    break;
                }
            }
        }
        order.insert(at, copy);
    }
    QStringList names;
    for (const Copy &copy : std::as_const(order))
        names.append(copy.name);
    return names;
}

void DailyBackup::dropOld(QStringList written, const QString &today) const
{
    QDir dir(folder());
    QStringList order = oldestFirst(written);
    // Today's copy and the newest stay whatever the rest says.
    const QStringList kept = {today, order.isEmpty() ? QString() : order.last()};
    for (qsizetype i = 0; order.size() > Kept && i < order.size();) {
        const QString name = order.at(i);
        if (kept.contains(name)) {
            ++i;
            continue;
        }
        if (!dir.remove(name))
            throw AppError(
                QStringLiteral("古いバックアップ %1 を消せません").arg(QDir::toNativeSeparators(dir.filePath(name))));
        order.removeAt(i);
    }
    written.removeIf([&order](const QString &name) { return !order.contains(name); });
    writeWritten(written);
}
