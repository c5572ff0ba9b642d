// The day's backup as the real program takes it at start-up.
#include "ProgramRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Program = QStringLiteral(BPLG_PROGRAM);

// Starts the program in the directory on the day and lets it end after
// its start-up; its stdout.
QString startOn(const QString &dir, const char *today)
{
    ProgramRun run(Program, {}, dir,
                   {{QStringLiteral("BPLG_TEST_START"), QStringLiteral("exit")},
                    {QStringLiteral("BPLG_TEST_TODAY"), QLatin1String(today)}});
    if (!run.finish() || run.status() != 0)
        return QStringLiteral("failed: ") + run.err();
    return run.out();
}

QStringList copies(const QString &dir)
{
    return QDir(dir + QStringLiteral("/backup")).entryList(QDir::Files, QDir::Name);
}

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

} // namespace

class TestStartBackup : public QObject
{
    Q_OBJECT
private slots:
    void firstStartOfTheDayOnly();
    void failedBackupIsToldOnceAndTheStartGoesOn();
};

void TestStartBackup::firstStartOfTheDayOnly()
{
    QTemporaryDir dir;
    // The very first start has no log to copy yet.
    QCOMPARE(startOn(dir.path(), "2024-05-10"), QStringLiteral("started\n"));
    QCOMPARE(copies(dir.path()), QStringList());
    QCOMPARE(startOn(dir.path(), "2024-05-11"), QStringLiteral("started\n"));
    QCOMPARE(copies(dir.path()), QStringList{"SQDB-20240511.DB"});
    const QByteArray first = hashOf(dir.filePath(QStringLiteral("backup/SQDB-20240511.DB")));
    // The day's second start leaves the copy as it was, though the first
    // start of the day added that day's record to the log.
    QCOMPARE(startOn(dir.path(), "2024-05-11"), QStringLiteral("started\n"));
    QCOMPARE(copies(dir.path()), QStringList{"SQDB-20240511.DB"});
    QCOMPARE(hashOf(dir.filePath(QStringLiteral("backup/SQDB-20240511.DB"))), first);
    QCOMPARE(startOn(dir.path(), "2024-05-12"), QStringLiteral("started\n"));
    QCOMPARE(copies(dir.path()), QStringList({"SQDB-20240511.DB", "SQDB-20240512.DB"}));
}

void TestStartBackup::failedBackupIsToldOnceAndTheStartGoesOn()
{
    QTemporaryDir dir;
    QCOMPARE(startOn(dir.path(), "2024-05-10"), QStringLiteral("started\n"));
    QFile blocker(dir.filePath(QStringLiteral("backup")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // One message, and the start-up goes on to its end.
    const QString out = startOn(dir.path(), "2024-05-11");
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("message: バックアップ用のフォルダ")), qPrintable(out));
    QCOMPARE(lines.at(1), QStringLiteral("started"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("backup"))).isFile());
    // The log is whole and holds both days.
    ProgramRun check(QStringLiteral("sqlite3"),
                     {dir.filePath(QStringLiteral("SQDB.DB")), QStringLiteral("select DT from IBPLG order by CNT")},
                     dir.path());
    QVERIFY(check.finish());
    QCOMPARE(check.out(), QStringLiteral("記入例\n2024/05/10\n2024/05/11\n"));
}

QTEST_GUILESS_MAIN(TestStartBackup)
#include "tst_startbackup.moc"
