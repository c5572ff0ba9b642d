/*
 * Drives MonitorTransfer from start to finished without a device. Run fixes the clock, builds the
 * transfer on a MonitorLog and a FakeTransport and starts it; the tests then send raw values and
 * emit quiet or lost by hand. A transfer ends on quiet, not on its last value, and only then are
 * the readings stored. The spy on finished yields the success flag and the text told to the
 * person.
 */
#include "MonitorLog.h"
#include "entry/steppers/Clock.h"
#include "monitor/MonitorTransfer.h"
#include "monitor/MonitorTransport.h"

#include <QSignalSpy>
#include <QTest>

// A transfer from a monitor behind a fake transport: what is stored, what
// is told, and that a transfer cut off stores nothing. Now is
// 2026/12/10 08:00.
namespace {

// Counts start and cancel and emits neither quiet nor lost on its own: the test decides when and
// how a transfer ends.
class FakeTransport : public MonitorTransport
{
public:
    void start() override { ++started; }
    void cancel() override { ++cancelled; }
    void send(const QList<QByteArray> &values)
    {
        for (const QByteArray &v : values)
            emit received(v);
    }

    int started = 0;
    int cancelled = 0;
};

// A value with a time stamp, a pulse and a user id.
QByteArray value(const char *when, int high, int low, int pulse, int user = 1)
{
    const QDateTime t = QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy/MM/dd HH:mm"));
    QByteArray v;
    // Low byte first: 2026 is 0x07EA and goes in as EA 07.
    auto word = [&v](int w) { v.append(char(w & 0xFF)).append(char(w >> 8 & 0xFF)); };
    // This byte and the three words after it fill offsets 0 to 6, which puts the year at 7 and 8.
    // burstIsStoredBySlot overwrites those two bytes, so the layout must stay as it is.
    v.append(char(0x0E));
    word(high);
    word(low);
    word(0);
    word(t.date().year());
    v.append(char(t.date().month())).append(char(t.date().day()));
    v.append(char(t.time().hour())).append(char(t.time().minute())).append(char(0));
    word(pulse);
    v.append(char(user));
    return v;
}

// The order of the members matters: transfer is built from transport and log.import, so both are
// declared before it and outlive it, and the spy is connected before the constructor body calls
// start.
struct Run
{
    explicit Run(std::optional<int> user = 1)
        : transfer(transport, log.import, {}, user)
    {
        Clock::setNow(QDateTime(QDate(2026, 12, 10), QTime(8, 0)));
        transfer.start();
    }
    // Undoes setNow, so that the fixed time does not reach the next test.
    ~Run() { Clock::reset(); }

    MonitorLog log;
    FakeTransport transport;
    MonitorTransfer transfer;
    QSignalSpy done{&transfer, &MonitorTransfer::finished};
};

} // namespace

class TestMonitorTransfer : public QObject
{
    Q_OBJECT
private slots:
    void burstIsStoredBySlot();
    void cutOffStoresNothing_data();
    void cutOffStoresNothing();
    void aClockAheadIsTold();
};

// Duplicates, another user, an "Err" value and a time the monitor did not
// know, in one burst.
void TestMonitorTransfer::burstIsStoredBySlot()
{
    Run run;
    QCOMPARE(run.transport.started, 1);
    // Without a year the reading gets the time it was received, 2026/12/10 08:00, and so lands in
    // the first morning slot of that day.
    QByteArray unknown = value("2026/12/09 06:00", 125, 82, 64);
    unknown[7] = unknown[8] = 0; // year 0
    run.transport.send({
        value("2026/12/09 06:15", 138, 88, 70),
        value("2026/12/09 06:20", 135, 85, 68),
        value("2026/12/09 06:15", 138, 88, 70),
        value("2026/12/09 06:30", 131, 84, 66),
        value("2026/12/09 19:10", 128, 80, 65, 2),
        QByteArray::fromHex("1EFF07FF07FF07EA070C09060F00FF07010000"),
        unknown,
    });
    QCOMPARE(run.done.count(), 0);
    emit run.transport.quiet();

    QCOMPARE(run.done.count(), 1);
    QCOMPARE(run.done.at(0).at(0).toBool(), true);
    QCOMPARE(run.done.at(0).at(1).toString(),
             QStringLiteral("血圧計から読込終了\n測定日: 2026/12/09 〜 2026/12/10\n記録した測定: 3\n"
                            "同じ値で既にあった測定: 0\n別の値が既にあり記録を残した測定: 0\n記録しなかった測定:\n"
                            "  朝(4:00〜11:59)・夕(17:00〜3:59)以外の時刻: 0\n  同じ朝・夕の3回目以降: 1\n"
                            "  ありえない値: 0\n  現在より後の日時: 0\n  同じ測定の重複: 1\n"
                            "ほかの利用者の測定 (飛ばしました): 1\n"
                            "血圧計が測定できなかった記録 (飛ばしました): 1\n"
                            "日時のない測定 (受け取った時刻で記録しました): 1"));
    QCOMPARE(run.log.rows(),
             (QStringList{RecordRows::sample,
                          RecordRows::day(2, "2026/12/09", "KA1H=138 KA1L=88 KA1M=70 KA2H=135 KA2L=85 KA2M=68"),
                          RecordRows::day(3, "2026/12/10", "KA1H=125 KA1L=82 KA1M=64")}));
    // The transport is cancelled once after a good end too, not just when the transfer is cut off.
    QCOMPARE(run.transport.cancelled, 1);
    // Nothing more is taken after the end.
    run.transport.send({value("2026/12/08 06:15", 138, 88, 70)});
    emit run.transport.quiet();
    QCOMPARE(run.done.count(), 1);
}

void TestMonitorTransfer::cutOffStoresNothing_data()
{
    QTest::addColumn<bool>("byPerson");
    QTest::addColumn<QString>("told");
    QTest::newRow("the connection lost") << false
                                         << "接続が切れました\n途中までに 2 件受け取りましたが、何も記録していません。"
                                            "もう一度読み込んでください。";
    QTest::newRow("取消") << true << "取り消しました。何も記録していません。";
}

void TestMonitorTransfer::cutOffStoresNothing()
{
    QFETCH(bool, byPerson);
    QFETCH(QString, told);
    Run run;
    const QStringList before = run.log.rows();
    run.transport.send({value("2026/12/09 06:15", 138, 88, 70), value("2026/12/09 06:20", 135, 85, 68)});
    if (byPerson)
        run.transfer.cancel();
    else
        emit run.transport.lost(QStringLiteral("接続が切れました"));
    // A quiet that comes after cancel or lost must neither store the two values nor finish a
    // second time.
    emit run.transport.quiet();
    QCOMPARE(run.done.count(), 1);
    QCOMPARE(run.done.at(0).at(0).toBool(), false);
    QCOMPARE(run.done.at(0).at(1).toString(), told);
    QCOMPARE(run.log.rows(), before);
    QCOMPARE(run.transport.cancelled, 1);
}

// Six hours ahead is told, four and a half are not.
void TestMonitorTransfer::aClockAheadIsTold()
{
    for (const auto &[when, told] : {std::pair{"2026/12/10 16:30", false}, std::pair{"2026/12/10 18:00", true}}) {
        // With no user given, the value of user 3 is taken.
        Run run(std::nullopt);
        Clock::setNow(QDateTime(QDate(2026, 12, 10), QTime(12, 0)));
        run.transport.send({value(when, 120, 80, 60, 3)});
        // The lead is measured when the value arrives, not here at the end: 18:00 less 12:00 gives
        // the 6 hours told. Against 19:00 the reading would be an hour old and nothing would be
        // told.
        Clock::setNow(QDateTime(QDate(2026, 12, 10), QTime(19, 0)));
        emit run.transport.quiet();
        QCOMPARE(run.done.count(), 1);
        QCOMPARE(run.done.at(0).at(1).toString().endsWith(QStringLiteral(
                     "血圧計の時計がパソコンより約 6 時間進んでいます。血圧計の時計を合わせてください。")),
                 told);
    }
}

QTEST_GUILESS_MAIN(TestMonitorTransfer)
#include "tst_monitortransfer.moc"
