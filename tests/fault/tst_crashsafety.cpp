#include "FaultRun.h"
#include "LoopRecord.h"
#include "RecordRows.h"
#include "SideConnection.h"
#include "TempWorkDir.h"
#include "Waits.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Kills the save loop (SaveLoop.cpp) at random moments and checks after
// every kill that the file is sound and holds every save the loop had
// reported done; the next run goes on with the same file.
class TestCrashSafety : public QObject
{
    Q_OBJECT
private slots:
    void killedSaveLoopLosesNoReportedSave();
};

namespace {

using Rows = QMap<qint64, QStringList>;

// The file as the next start of the program would find it.
class FileCheck : public SideConnection
{
public:
    explicit FileCheck(const QString &path)
        : SideConnection(QStringLiteral("crashcheck"), path)
    {
    }

    // Every record as its column texts; no table yet is no records.
    void readRows(Rows &out) const
    {
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select count(*) from sqlite_master where name = 'IBPLG'")) && q.next());
        if (q.value(0).toInt() == 0)
            return;
        QString error;
        const QList<QStringList> rows = RecordRows::read(db(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QStringList &cells : rows) {
            const qint64 cnt = cells.first().toLongLong();
            QVERIFY2(!out.contains(cnt), qPrintable(QStringLiteral("record %1 stored twice").arg(cnt)));
            out.insert(cnt, cells);
        }
    }
};

} // namespace

void TestCrashSafety::killedSaveLoopLosesNoReportedSave()
{
    const int seed = FaultRun::setting("BPLG_FAULT_SEED", 8);
    const int kills = FaultRun::setting("BPLG_FAULT_KILLS", 40);
    qInfo("seed %d, %d kills", seed, kills);
    QRandomGenerator random{quint32(seed)};
    TempWorkDir dir;
    const QString file = dir.file(QStringLiteral("SQDB.DB"));

    Rows expected; // what the file must hold after the kill
    qint64 first = 1; // the iteration the next run starts with
    int confirmed = 0;
    int killedMidRun = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess loop;
        loop.setWorkingDirectory(dir.path());
        loop.start(QStringLiteral(SAVE_LOOP_PATH), {QString::number(first), QString::number(random.generate())});
        QVERIFY2(loop.waitForStarted(Waits::Deadline), qPrintable(loop.errorString()));
        // A loaded machine (the sanitizer build, a parallel build) can take
        // longer to start the loop than the wait below: kill only once it
        // has reported its first save, so the kills fall among the saves.
        QVERIFY2(loop.waitForReadyRead(30000), loop.readAllStandardError().constData());
        // The kill falls at a random moment among the saves: the time is the
        // run's input, and every check below holds whenever it falls.
        QTest::qWait(int(random.bounded(0, 300)));
        QVERIFY2(loop.state() == QProcess::Running, loop.readAllStandardError().constData());
        loop.kill();
        QVERIFY(loop.waitForFinished(Waits::Deadline));
        QVERIFY2(loop.exitStatus() == QProcess::CrashExit, loop.readAllStandardError().constData());

        // The reported saves, in order; the one after the last may have
        // been committed without being reported.
        qint64 inFlight = first;
        for (const QByteArray &line : loop.readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> words = line.split(' ');
            QCOMPARE(words.size(), 2);
            const qint64 iteration = words.at(1).toLongLong();
            QCOMPARE(iteration, inFlight);
            expected.insert(words.at(0).toLongLong(), LoopRecord::values(words.at(0).toLongLong(), iteration));
            ++inFlight;
            ++confirmed;
        }
        killedMidRun += inFlight > first;

        if (!QFile::exists(file)) {
            QVERIFY2(expected.isEmpty(), "the file is gone");
            continue;
        }
        const FileCheck check(file);
        QVERIFY(check.isOpen());
        QCOMPARE(check.integrity(), QStringLiteral("ok"));
        Rows stored;
        check.readRows(stored);
        if (QTest::currentTestFailed())
            return;
        int unreported = 0;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            if (expected.value(it.key()) == it.value())
                continue;
            if (it.key() == 1 && !expected.contains(1)) {
                // The sample row of a new file.
                QCOMPARE(it.value().at(1), QStringLiteral("記入例"));
                continue;
            }
            // Only the save in flight at the kill may differ, and wholly.
            QVERIFY2(it.value() == LoopRecord::values(it.key(), inFlight),
                     qPrintable(
                         QStringLiteral("kill %1: record %2 is %3, expected %4")
                             .arg(kill)
                             .arg(it.key())
                             .arg(it.value().join(QLatin1Char('|')), expected.value(it.key()).join(QLatin1Char('|')))));
            ++unreported;
        }
        QVERIFY(unreported <= 1);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(stored.contains(it.key()),
                     qPrintable(QStringLiteral("kill %1: record %2 lost").arg(kill).arg(it.key())));
        expected = stored;
        first = inFlight + 1;
    }
    qInfo("%d saves confirmed, %d of %d kills during the saves", confirmed, killedMidRun, kills);
    // The kills must fall among the saves, not all before the first.
    QVERIFY(killedMidRun >= kills / 2);
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
