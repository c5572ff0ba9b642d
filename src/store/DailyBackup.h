#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The day's first start copies the log, through SQLite's online backup, to
// backup/SQDB-yyyyMMdd.DB beside it and keeps the newest copies. A copy is
// a whole, consistent database: it is written under a temporary name and
// takes its own name only when complete. The log is only read.
//
// "Newest" is the order in which the copies were written, kept in a list
// beside them, never the date in their names: a clock that ran ahead and
// came back names copies in the future, and those must not outrank the
// copy just made. A copy the list does not know (a kill came between the
// copy and the list) takes its place by its write time among the listed
// ones. Today's copy and the newest are never deleted. An empty log is not
// copied. Anything else in the folder is left alone.
class DailyBackup
{
public:
    static constexpr int Kept = 14;

    explicit DailyBackup(const QString &logPath);

    QString folder() const;
    QString copyPath(const QDate &day) const;
    // The list of copies in the order they were written, oldest first.
    QString writtenList() const;

    // Copies unless the day's copy is there already or there is no log yet;
    // true when it copied. Throws AppError with what failed, and when the
    // day's name is taken by something that is not a file.
    bool run(const QDate &day);
    // The log is there and holds no byte: SQLite would silently begin a
    // new log in it.
    bool logIsEmpty() const;

private:
    bool isCopyName(const QString &name) const;
    void dropUnfinished() const;
    void copy(const QString &target) const;
    QStringList readWritten() const;
    void writeWritten(const QStringList &written) const;
    QStringList oldestFirst(const QStringList &written) const;
    void dropOld(QStringList written, const QString &today) const;

    QString m_log;
};
