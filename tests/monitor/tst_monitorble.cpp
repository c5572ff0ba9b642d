/*
 * Runs the dialog, the import and the record list together, with the Bluetooth side played by a
 * mock in a Python process. initTestCase() starts a private bus and puts its address in the
 * environment, which the mock inherits when it is started. Qt Test runs the slots in declaration
 * order, and that matters: noAdapterIsTold() needs the bus without the mock that readsTheMonitor()
 * starts.
 */
#include "MonitorLog.h"
#include "entry/steppers/Clock.h"
#include "monitor/ble/MonitorDialog.h"

#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// 機器から読込 against a mock BlueZ on a private D-Bus: a monitor offering
// the Blood Pressure service is listed, read and its readings stored. Now
// is 2026/12/10 08:00.
namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
// In milliseconds; it bounds the waits, so a bus, mock or dialog that hangs ends in a failure.
constexpr int MockDeadline = 20000;

// 2026/12/09 06:15 138/88/70 and 06:20 135/85/68 of user 1, and a value
// of a monitor showing "Err".
const QStringList Values = {
    QStringLiteral("0E8A0058000000EA070C09060F00460001"),
    QStringLiteral("0E870055000000EA070C090614004400"
                   "01"),
    QStringLiteral("1EFF07FF07FF07EA070C09060F00FF07010000"),
};

} // namespace

class TestMonitorBle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noAdapterIsTold();
    void readsTheMonitor();

private:
    QProcess m_bus;
    QProcess m_mock;
};

void TestMonitorBle::initTestCase()
{
    // The result is also non-zero when Python itself cannot be started, so that skips the suite
    // too.
    if (QProcess::execute(Python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        QSKIP("python3-dbusmock is not installed (scripts/setup.sh installs it)");
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    QVERIFY2(!daemon.isEmpty(), "dbus-daemon is missing");
    // With --nofork the daemon stays this child process, which cleanupTestCase() can end;
    // --print-address=1 writes its address to standard output.
    m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), MockDeadline);
    const QByteArray address = m_bus.readLine().trimmed();
    // Before anything opens the system bus: BlueZ is looked for on this one,
    // and without its daemon Qt must be told the BlueZ version.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    qputenv("BLUETOOTH_FORCE_DBUS_LE_VERSION", "5.66");
    // The clock stands a day after the readings, so they are not in the future whatever the date
    // of the run.
    Clock::setNow(QDateTime(QDate(2026, 12, 10), QTime(8, 0)));
}

void TestMonitorBle::cleanupTestCase()
{
    // The mock is stopped before the bus it talks over. One that never started, or has already
    // ended, is passed over.
    for (QProcess *p : {&m_mock, &m_bus}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(MockDeadline))
            p->kill();
    }
    Clock::reset();
}

// Before the mock is there the bus has no BlueZ, as a computer without an
// adapter.
void TestMonitorBle::noAdapterIsTold()
{
    MonitorLog log;
    MonitorDialog dialog(log.import);
    dialog.search();
    // The test does not wait here, so the message must be set when search() returns.
    QCOMPARE(dialog.statusText(), QStringLiteral("Bluetoothアダプターが見つかりません。"));
    QVERIFY(!dialog.busy());
}

void TestMonitorBle::readsTheMonitor()
{
    m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_mock.start(Python, QStringList{QStringLiteral(MOCK_MONITOR_SCRIPT), QStringLiteral("BP Monitor")} + Values);
    QVERIFY(m_mock.waitForStarted());
    QByteArray said;
    // Output can arrive in pieces, so each poll appends to what came before; the text is kept for
    // the check on "sent".
    QTRY_VERIFY_WITH_TIMEOUT((said += m_mock.readAllStandardOutput()).contains("ready"), MockDeadline);

    MonitorLog log;
    MonitorDialog dialog(log.import);
    dialog.setLimits({MockDeadline, MockDeadline, 500}, MockDeadline);
    dialog.show();
    dialog.activateWindow();
    // Shortcuts such as Alt+R act only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.search();
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("monitorList"));
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, MockDeadline);
    QCOMPARE(list->item(0)->text(), QStringLiteral("BP Monitor"));

    QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY2_WITH_TIMEOUT(dialog.statusText().startsWith(QStringLiteral("血圧計から読込終了")),
                              qPrintable(dialog.statusText()), MockDeadline);
    QVERIFY(said.contains("sent") || m_mock.readAllStandardOutput().contains("sent"));
    QCOMPARE(dialog.statusText(),
             QStringLiteral("血圧計から読込終了\n測定日: 2026/12/09 〜 2026/12/09\n記録した測定: 2\n"
                            "同じ値で既にあった測定: 0\n別の値が既にあり記録を残した測定: 0\n記録しなかった測定:\n"
                            "  朝(4:00〜11:59)・夕(17:00〜3:59)以外の時刻: 0\n  同じ朝・夕の3回目以降: 0\n"
                            "  ありえない値: 0\n  現在より後の日時: 0\n  同じ測定の重複: 0\n"
                            "血圧計が測定できなかった記録 (飛ばしました): 1"));
    // 06:15 and 06:20 both fall in the morning span, so they share one row: 138/88/70 under KA1
    // and 135/85/68 under KA2.
    QCOMPARE(log.rows(),
             (QStringList{RecordRows::sample,
                          RecordRows::day(2, QStringLiteral("2026/12/09"),
                                          QStringLiteral("KA1H=138 KA1L=88 KA1M=70 KA2H=135 KA2L=85 KA2M=68"))}));

    // Nothing under way: Escape closes.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // The mock is expected to end by itself once its standard input closes.
    m_mock.closeWriteChannel();
    QVERIFY(m_mock.waitForFinished(MockDeadline));
}

QTEST_MAIN(TestMonitorBle)
#include "tst_monitorble.moc"
