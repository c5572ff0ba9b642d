/*
 * Checks an import of monitor readings against a table that already holds some of them. Each test
 * writes its rows with plain SQL through MonitorLog, runs importReadings on parsed text lines with
 * a fixed time, and compares log.rows() with what should stand there afterwards. One test follows
 * ten readings to their slots and into the summary; the other makes an update fail and expects an
 * AppError and unchanged rows.
 */
#include "MonitorLog.h"
#include "ReadingText.h"
#include "core/AppError.h"

#include <QTest>

// Readings written into the log by the slot rule, through the store: only
// empty slots are filled and the whole import is one transaction. Now is
// 2026/12/10 12:00.
namespace {

const QDateTime Now(QDate(2026, 12, 10), QTime(12, 0));

} // namespace

class TestMonitorImport : public QObject
{
    Q_OBJECT
private slots:
    void fillsOnlyEmptySlots();
    void failureStoresNothing();
};

void TestMonitorImport::fillsOnlyEmptySlots()
{
    MonitorLog log;
    log.add(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, KA1L, KA1M, TG, SJ1, MEM) values "
                           "(2, '2026/12/09', 140, 90, 70, 60.5, '○', 'メモ')"));
    log.add(QStringLiteral("insert into IBPLG (CNT, DT, KY1H, KY1L) values (3, '2026/12/08', 150, 95)"));
    log.add(QStringLiteral("insert into IBPLG (CNT, DT) values (4, '2026/12/07')"));

    // The ten readings split into five stored, one alike, one kept and three refused: 13:00 for
    // its time, 400 for its value and 2026/12/11 for lying after Now. The summary below accounts
    // for each of them, so a line added here changes its counts too.
    const MonitorImportResult result =
        log.import.importReadings(ReadingText::parse({
                                      "2026/12/09 06:15 140/90/70", // alike
                                      "2026/12/09 06:20 135/85/0", // an empty slot
                                      "2026/12/09 19:00 128/82/66",
                                      "2026/12/08 20:00 149/95/0", // other values held: kept
                                      "2026/12/08 21:00 139/90/61",
                                      "2026/12/07 05:00 120/80/60", // a day holding only its date
                                      "2026/12/06 07:00 118/78/58", // a new day
                                      "2026/12/06 13:00 118/78/58",
                                      "2026/12/06 07:30 400/78/58",
                                      "2026/12/11 07:00 118/78/58",
                                  }),
                                  Now);

    // A pulse of 0 is not written: 135/85/0 sets KA2H and KA2L but no KA2M. The new day 2026/12/06
    // takes CNT 5, one above the highest present.
    QCOMPARE(log.rows(),
             (QStringList{
                 RecordRows::sample,
                 RecordRows::day(
                     2, "2026/12/09",
                     "KA1H=140 KA1L=90 KA1M=70 KA2H=135 KA2L=85 KY1H=128 KY1L=82 KY1M=66 TG=60.5 SJ1=○ MEM=メモ"),
                 RecordRows::day(3, "2026/12/08", "KY1H=150 KY1L=95 KY2H=139 KY2L=90 KY2M=61"),
                 RecordRows::day(4, "2026/12/07", "KA1H=120 KA1L=80 KA1M=60"),
                 RecordRows::day(5, "2026/12/06", "KA1H=118 KA1L=78 KA1M=58"),
             }));
    QCOMPARE(log.list.count(), 5);
    // The span runs to 2026/12/11 because a refused reading still counts in it.
    QCOMPARE(MonitorImport::summary(QStringLiteral("読込終了"), result),
             QStringLiteral("読込終了\n測定日: 2026/12/06 〜 2026/12/11\n記録した測定: 5\n同じ値で既にあった測定: 1\n"
                            "別の値が既にあり記録を残した測定: 1\n記録しなかった測定:\n"
                            "  朝(4:00〜11:59)・夕(17:00〜3:59)以外の時刻: 1\n  同じ朝・夕の3回目以降: 0\n"
                            "  ありえない値: 1\n  現在より後の日時: 1\n  同じ測定の重複: 0"));
    QCOMPARE(log.notifier.depth, 0);
}

// The file refusing the update undoes the new day written before it.
void TestMonitorImport::failureStoresNothing()
{
    MonitorLog log;
    log.add(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, KA1L, KA1M) values (2, '2026/12/09', 140, 90, 70)"));
    // The trigger refuses updates but lets inserts pass, so 2026/12/01 can go in as a new row
    // before the 06:20 reading, which has to update the held row of 2026/12/09, fails.
    log.add(QStringLiteral("create trigger refuse before update on IBPLG begin select raise(abort, 'refused'); end"));
    const QStringList before = log.rows();
    try {
        log.import.importReadings(ReadingText::parse({"2026/12/01 06:00 120/80/60", "2026/12/09 06:15 140/90/70",
                                                      "2026/12/09 06:20 135/85/0"}),
                                  Now);
        QFAIL("the import went through");
    } catch (const AppError &e) {
        QVERIFY2(e.text().startsWith(
                     QStringLiteral("血圧計の記録を取り込めませんでした。何も取り込んでいません。\n2026/12/09: ")),
                 qPrintable(e.text()));
    }
    QCOMPARE(log.rows(), before);
}

QTEST_GUILESS_MAIN(TestMonitorImport)
#include "tst_monitorimport.moc"
