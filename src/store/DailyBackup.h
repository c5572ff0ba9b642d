#pragma once
#include <QDate>
#include <QString>

// The day's first start copies the log, through SQLite's online backup, to
// backup/SQDB-yyyyMMdd.DB beside it and keeps the newest copies. A copy is
// a whole, consistent database: it is written under a temporary name and
// takes its own name only when complete. The log is only read.
class DailyBackup
{
public:
    static constexpr int Kept = 14;

    explicit DailyBackup(const QString &logPath);

    QString folder() const;
    QString copyPath(const QDate &day) const;

    // Copies unless the day's copy is there already or there is no log yet;
    // true when it copied. Throws AppError with what failed.
    bool run(const QDate &day);

private:
    void copy(const QString &target) const;
    void dropOld() const;

    QString m_log;
};
