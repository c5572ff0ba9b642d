// One copy of the program per working directory, with real processes.
#include "ProgramRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every file under the directory with a hash of its bytes.
QStringList snapshot(const QString &root)
{
    // Folders are listed too, with nothing after the space, and hidden entries are included. An
    // empty file still gets a hash, so it differs from a folder.
    QStringList files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QByteArray hash;
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        files << QDir(root).relativeFilePath(path) + QLatin1Char(' ') + QString::fromLatin1(hash);
    }
    // The iterator promises no order; sorted, two snapshots are equal when names and contents are.
    files.sort();
    return files;
}

// The environment for one run: "stay" leaves the program running after its start-up until it is
// killed, "exit" lets it end by itself. today is the day it takes for the present one, as in
// 2024-05-10.
QMap<QString, QString> seam(const char *start, const char *today)
{
    return {{QStringLiteral("BPLG_TEST_START"), QLatin1String(start)},
            {QStringLiteral("BPLG_TEST_TODAY"), QLatin1String(today)}};
}

const QString Program = QStringLiteral(BPLG_PROGRAM);

} // namespace

// Each test has a working directory of its own, where the log, its lock and the backup folder come
// to lie. The runs are told apart by their exit status, their printed lines and the files they
// leave; a later day makes a start that went on visible by its backup.
class TestSingleCopy : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyTellsAndTouchesNothing();
    void lockOfKilledCopyIsTakenOver();
    void lockIsReleasedAtExit();
    void lockFilesOfEachKind_data();
    void lockFilesOfEachKind();
};

void TestSingleCopy::secondCopyTellsAndTouchesNothing()
{
    QTemporaryDir dir;
    ProgramRun first(Program, {}, dir.path(), seam("stay", "2024-05-10"));
    // The snapshot must wait for this line, or the first copy could still be changing files during
    // the comparison.
    QVERIFY2(first.waitForLine(QStringLiteral("started")), qPrintable(first.err()));
    const QStringList before = snapshot(dir.path());
    // Shows that the snapshot covers the lock, so the comparison below would notice a change to
    // it. The space is the one between path and hash.
    QVERIFY(before.join(QLatin1Char('\n')).contains(QStringLiteral("SQDB.DB.lock ")));

    // A later day: a second copy that went on would back the log up too.
    ProgramRun second(Program, {}, dir.path(), seam("exit", "2024-05-11"));
    QVERIFY(second.finish());
    QCOMPARE(second.status(), 1);
    // The message is the whole output: no "started" follows it.
    QCOMPARE(second.out(), QStringLiteral("message: 血圧記録は既に起動しています\n"));
    QCOMPARE(snapshot(dir.path()), before);
    QCOMPARE(first.process().state(), QProcess::Running);
}

void TestSingleCopy::lockOfKilledCopyIsTakenOver()
{
    QTemporaryDir dir;
    {
        ProgramRun first(Program, {}, dir.path(), seam("stay", "2024-05-10"));
        QVERIFY(first.waitForLine(QStringLiteral("started")));
        // A killed program cannot remove its lock, so the file stays behind for the next start to
        // find.
        first.kill();
    }
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("SQDB.DB.lock"))));
    ProgramRun next(Program, {}, dir.path(), seam("exit", "2024-05-11"));
    QVERIFY(next.finish());
    QCOMPARE(next.status(), 0);
    QCOMPARE(next.out(), QStringLiteral("started\n"));
    // The taken-over start is a full one: the day's backup too.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("backup/SQDB-20240511.DB"))));
}

void TestSingleCopy::lockIsReleasedAtExit()
{
    QTemporaryDir dir;
    // The same day twice: the second turn starts in a directory that already holds a log.
    for (const char *today : {"2024-05-10", "2024-05-10"}) {
        ProgramRun run(Program, {}, dir.path(), seam("exit", today));
        QVERIFY(run.finish());
        QCOMPARE(run.status(), 0);
        QCOMPARE(run.out(), QStringLiteral("started\n"));
        // Looked for directly, because a lock left behind could be taken over without a message
        // and the next start would not show it.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("SQDB.DB.lock"))));
    }
}

// The rows differ in whether the lock is taken over silently, told and done without, or put to the
// person as a question. Only a refusal ends with status 1.
void TestSingleCopy::lockFilesOfEachKind_data()
{
    QTest::addColumn<QByteArray>("lock"); // the lock file's bytes; "<dir>" makes a folder
    QTest::addColumn<QString>("answer"); // to a question
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("told"); // what the one message must name; empty: no message
    QTest::addColumn<bool>("starts");

    // A process number, a program name and a computer name, one to a line, as QLockFile writes
    // them. The computer's name must appear in the message.
    const QByteArray other = "4242\nBPLG\nold-pc\n";
    const QStringList otherTold = {"old-pc", "SQDB.DB.lock", "開かれている可能性"};
    QTest::newRow("empty: taken over") << QByteArray() << QString() << 0 << QStringList() << true;
    QTest::newRow("text that is no lock: taken over")
        << QByteArray("not a lock\n") << QString() << 0 << QStringList() << true;
    QTest::newRow("a folder in its place: told, starts without")
        << QByteArray("<dir>") << QString() << 0 << QStringList{"SQDB.DB.lock", "ファイルではない"} << true;
    // With no answer given, the start is refused.
    QTest::newRow("another computer's, いいえ by default") << other << QString() << 1 << otherTold << false;
    QTest::newRow("another computer's, はい starts") << other << QStringLiteral("yes") << 0 << otherTold << true;
}

void TestSingleCopy::lockFilesOfEachKind()
{
    QFETCH(QByteArray, lock);
    QFETCH(QString, answer);
    QFETCH(int, status);
    QFETCH(QStringList, told);
    QFETCH(bool, starts);

    QTemporaryDir dir;
    {
        // An ordinary start first, so that there is a log to back up; it ends and frees the lock's
        // path for the row's own file or folder.
        ProgramRun first(Program, {}, dir.path(), seam("exit", "2024-05-10"));
        QVERIFY(first.finish());
    }
    const QString path = dir.filePath(QStringLiteral("SQDB.DB.lock"));
    if (lock == "<dir>") {
        QVERIFY(QDir().mkpath(path));
    } else {
        // The file closes at the end of this block, so its bytes are on disk before the snapshot
        // and the next start.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(lock), lock.size());
    }
    const QStringList before = snapshot(dir.path());
    QMap<QString, QString> environment = seam("exit", "2024-05-11");
    environment.insert(QStringLiteral("BPLG_TEST_ANSWER"), answer);
    ProgramRun next(Program, {}, dir.path(), environment);
    QVERIFY(next.finish());
    QCOMPARE(next.status(), status);
    const QString out = next.out();
    // Counts the messages, so a text told twice fails even if it names the right things.
    QCOMPARE(out.count(QStringLiteral("message: ")), told.isEmpty() ? 0 : 1);
    for (const QString &name : told)
        QVERIFY2(out.contains(name), qPrintable(out));
    QCOMPARE(out.endsWith(QStringLiteral("started\n")), starts);
    // Refused, nothing is touched; a start takes its backup only with the lock.
    if (!starts)
        QCOMPARE(snapshot(dir.path()), before);
    // A folder in the lock's place lets the program start but gives it no lock: starts is true,
    // locked false, and no backup may exist. Another computer's lock answered with yes gives true
    // for both, and the backup must be there.
    const bool locked = lock != "<dir>";
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("backup/SQDB-20240511.DB"))), starts && locked);
}

// The test needs no window system for itself; the program under test runs in processes of its own.
QTEST_GUILESS_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
