// The lock a second copy finds empty: the copy that made it may still be
// writing it.
#include "app/SingleCopyLock.h"

#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What a live copy on this computer writes into its lock: this process's.
QByteArray liveLock(const QTemporaryDir &dir)
{
    QLockFile lock(dir.filePath(QStringLiteral("live.lock")));
    return lock.tryLock(0) ? readAll(dir.filePath(QStringLiteral("live.lock"))) : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(SingleCopyLock::State)

class TestSingleCopyLock : public QObject
{
    Q_OBJECT
private slots:
    void emptyLockIsReadAgain_data();
    void emptyLockIsReadAgain();
};

void TestSingleCopyLock::emptyLockIsReadAgain_data()
{
    QTest::addColumn<QByteArray>("written"); // by the other copy while this one waits; "<live>" a live copy's
    QTest::addColumn<SingleCopyLock::State>("state");
    QTest::addColumn<QString>("computer");

    QTest::newRow("a copy on this computer writes its lock")
        << QByteArray("<live>") << SingleCopyLock::State::HeldByRunningCopy << QString();
    QTest::newRow("a copy on another computer writes its lock")
        << QByteArray("4242\nBPLG\nold-pc\n") << SingleCopyLock::State::HeldByOtherComputer << QStringLiteral("old-pc");
    QTest::newRow("still empty: taken over") << QByteArray() << SingleCopyLock::State::Held << QString();
}

// The empty lock is read once more after the wait; what the other copy
// wrote meanwhile decides, and its lock is left as it wrote it.
void TestSingleCopyLock::emptyLockIsReadAgain()
{
    QFETCH(QByteArray, written);
    QFETCH(SingleCopyLock::State, state);
    QFETCH(QString, computer);

    QTemporaryDir dir;
    if (written == "<live>") {
        written = liveLock(dir);
        QVERIFY(!written.isEmpty());
    }
    const QString path = dir.filePath(QStringLiteral("SQDB.DB.lock"));
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    int waits = 0;
    const SingleCopyLock lock(path, [&] {
        ++waits;
        QFile other(path);
        QVERIFY(other.open(QIODevice::WriteOnly));
        QCOMPARE(other.write(written), written.size());
    });
    QCOMPARE(waits, 1);
    QCOMPARE(lock.state(), state);
    QCOMPARE(lock.otherComputer(), computer);
    if (state == SingleCopyLock::State::Held)
        QVERIFY(readAll(path).contains(QSysInfo::machineHostName().toUtf8()));
    else
        QCOMPARE(readAll(path), written);
}

QTEST_GUILESS_MAIN(TestSingleCopyLock)
#include "tst_singlecopylock.moc"
