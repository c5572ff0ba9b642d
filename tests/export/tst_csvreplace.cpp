#include "TempWorkDir.h"
#include "Waits.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <cstring>

// The export replaces 血圧.CSV only with a whole new file: a write that
// fails as on a full disk (a file size limit on the exporting process) or a
// kill while it writes leaves the previous export byte for byte, and the
// failure names the file and the system's reason.
class TestCsvReplace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void writeFailureKeepsThePreviousFile_data();
    void writeFailureKeepsThePreviousFile();
    void killDuringTheExportLeavesOldOrNew();

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
    };
    Run runChild(const QStringList &extra) const;
    QByteArray csv() const;
    QStringList csvDirectory() const;

    TempWorkDir *m_dir = nullptr;
    QString m_path; // 血圧.CSV as the export names it
    QByteArray m_old;
    QByteArray m_new;
    qint64 m_exportMs = 0;
};

void TestCsvReplace::initTestCase()
{
    m_dir = new TempWorkDir;
    {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
        QSqlDatabase db = dm.csq();
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, KA1L, KA1M, TG, SJ1, MEM) "
                                         "values (?, ?, ?, ?, ?, ?, '○', ?)")));
        for (int i = 2; i <= 60000; ++i) {
            q.addBindValue(i);
            q.addBindValue(QDate(2000, 1, 1).addDays(i).toString(QStringLiteral("yyyy/MM/dd")));
            q.addBindValue(100 + i % 60);
            q.addBindValue(60 + i % 30);
            q.addBindValue(50 + i % 40);
            q.addBindValue(50.0 + (i % 200) / 10.0);
            q.addBindValue(QStringLiteral("朝は寒い %1").arg(i));
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
    }
    m_path =
        QDir::toNativeSeparators(QFileInfo(m_dir->path()).canonicalFilePath() + QStringLiteral("/血圧/CSV/血圧.CSV"));
    for (int i = 0; i < 200; ++i)
        m_old += "1,previous export," + QByteArray::number(i) + "\r\n";

    // One whole export: the new file every other run is compared with.
    QElapsedTimer timer;
    timer.start();
    const Run full = runChild({});
    m_exportMs = timer.elapsed();
    QVERIFY2(full.exitCode == 0, qPrintable(full.out));
    QVERIFY(full.out.contains(QStringLiteral("CSVﾌｧｲﾙ書込終了")));
    m_new = csv();
    QVERIFY(m_new.endsWith("\r\n"));
    QCOMPARE(m_new.count('\n'), 60000);
    qInfo("export of 60000 records: %lld bytes in %lld ms", qint64(m_new.size()), m_exportMs);
}

void TestCsvReplace::cleanupTestCase()
{
    delete m_dir;
}

// Every run starts over the previous export.
void TestCsvReplace::init()
{
    QFile f(QDir::fromNativeSeparators(m_path));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(m_old), qint64(m_old.size()));
    f.close();
}

TestCsvReplace::Run TestCsvReplace::runChild(const QStringList &extra) const
{
    QProcess child;
    child.start(QStringLiteral(EXPORT_CHILD_PATH), QStringList{m_dir->path()} + extra);
    Run run;
    if (!child.waitForFinished(60000))
        return run;
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.out = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    return run;
}

QByteArray TestCsvReplace::csv() const
{
    QFile f(QDir::fromNativeSeparators(m_path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList TestCsvReplace::csvDirectory() const
{
    return QFileInfo(QDir::fromNativeSeparators(m_path)).dir().entryList(QDir::Files | QDir::Hidden);
}

void TestCsvReplace::writeFailureKeepsThePreviousFile_data()
{
    QTest::addColumn<qint64>("limit"); // bytes the export may write; -1: the new file's size minus one

    QTest::newRow("nothing may be written") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("one write buffer") << qint64(16384);
    QTest::newRow("a part of a line") << qint64(100001);
    QTest::newRow("all but the last byte") << qint64(-1);
}

void TestCsvReplace::writeFailureKeepsThePreviousFile()
{
    QFETCH(qint64, limit);
    if (limit < 0)
        limit = m_new.size() - 1;
    const Run run = runChild({QString::number(limit)});

    QVERIFY2(run.exitCode == 1, qPrintable(run.out));
    QVERIFY2(run.out.startsWith(QStringLiteral("inform: ") + m_path + QStringLiteral("ﾌｧｲﾙに出力します\n")),
             qPrintable(run.out));
    QVERIFY(!run.out.contains(QStringLiteral("書込終了")));
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    QVERIFY2(run.out.contains(QStringLiteral("error: ") + m_path) && run.out.contains(reason), qPrintable(run.out));
    QVERIFY(!run.out.contains(QStringLiteral("Unknown error")));
    QCOMPARE(csv(), m_old);
    QCOMPARE(csvDirectory(), QStringList{QStringLiteral("血圧.CSV")});

    // With room for exactly the whole file the export completes.
    const Run whole = runChild({QString::number(m_new.size())});
    QVERIFY2(whole.exitCode == 0, qPrintable(whole.out));
    QCOMPARE(csv(), m_new);
    QCOMPARE(csvDirectory(), QStringList{QStringLiteral("血圧.CSV")});
}

// Kills spread over the export's run: after each, the file is the previous
// export or the new one, whole.
void TestCsvReplace::killDuringTheExportLeavesOldOrNew()
{
    const int kills = 8;
    int old = 0;
    int whole = 0;
    for (int kill = 0; kill < kills; ++kill) {
        init();
        QProcess child;
        child.start(QStringLiteral(EXPORT_CHILD_PATH), QStringList{m_dir->path()});
        // The first message comes once the new file is open.
        QByteArray out;
        while (!out.contains("\n") && child.waitForReadyRead(Waits::Deadline))
            out += child.readAllStandardOutput();
        QVERIFY2(out.startsWith("inform: "), out.constData());
        // From at once to past the export's own time.
        QThread::msleep(static_cast<unsigned long>(m_exportMs * 3 * kill / (2 * kills)));
        child.kill();
        QVERIFY(child.waitForFinished(Waits::Deadline));

        const QByteArray bytes = csv();
        QVERIFY2(bytes == m_old || bytes == m_new,
                 qPrintable(QStringLiteral("kill %1: %2 bytes").arg(kill).arg(bytes.size())));
        old += bytes == m_old;
        whole += bytes == m_new;
    }
    qInfo("%d kills left the previous export, %d the new one", old, whole);
    QVERIFY(old > 0);
}

QTEST_GUILESS_MAIN(TestCsvReplace)
#include "tst_csvreplace.moc"
