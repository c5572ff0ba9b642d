// One copy of the program per working directory, with real processes.
#include "ProgramRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every file under the directory with a hash of its bytes.
QStringList snapshot(const QString &root)
{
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
    files.sort();
    return files;
}

QMap<QString, QString> seam(const char *start, const char *today)
{
    return {{QStringLiteral("BPLG_TEST_START"), QLatin1String(start)},
            {QStringLiteral("BPLG_TEST_TODAY"), QLatin1String(today)}};
}

const QString Program = QStringLiteral(BPLG_PROGRAM);

} // namespace

class TestSingleCopy : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyTellsAndTouchesNothing();
    void lockOfKilledCopyIsTakenOver();
    void lockIsReleasedAtExit();
};

void TestSingleCopy::secondCopyTellsAndTouchesNothing()
{
    QTemporaryDir dir;
    ProgramRun first(Program, {}, dir.path(), seam("stay", "2024-05-10"));
    QVERIFY2(first.waitForLine(QStringLiteral("started")), qPrintable(first.err()));
    const QStringList before = snapshot(dir.path());
    QVERIFY(before.join(QLatin1Char('\n')).contains(QStringLiteral("SQDB.DB.lock ")));

    // A later day: a second copy that went on would back the log up too.
    ProgramRun second(Program, {}, dir.path(), seam("exit", "2024-05-11"));
    QVERIFY(second.finish());
    QCOMPARE(second.status(), 1);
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
    for (const char *today : {"2024-05-10", "2024-05-10"}) {
        ProgramRun run(Program, {}, dir.path(), seam("exit", today));
        QVERIFY(run.finish());
        QCOMPARE(run.status(), 0);
        QCOMPARE(run.out(), QStringLiteral("started\n"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("SQDB.DB.lock"))));
    }
}

QTEST_GUILESS_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
