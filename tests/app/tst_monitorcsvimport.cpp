/*
 * Writes a blood pressure monitor's export to disk, imports it through the window and checks the
 * closing message and every stored row. The seeded log and the seven measurements are chosen
 * together, so that each line meets a different rule. Changing a time or value therefore shifts
 * both the counts and the rows expected at the end.
 */
#include "Cp932Bytes.h"
#include "WindowHarness.h"

#include "Waits.h"
#include "app/CsvImportAction.h"
#include "app/TBPLGF.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTest>

// The monitor app's export read through 読込 into a log that already holds
// some of its days. Today is 2024/05/10.
class TestMonitorCsvImport : public QObject
{
    Q_OBJECT
private slots:
    void exportFillsEmptySlots();
};

void TestMonitorCsvImport::exportFillsEmptySlots()
{
    WindowHarness h;
    // Today is not seeded, so the start adds it as record 4 and the imported new day becomes 5.
    h.seed({WindowHarness::row(2, QStringLiteral("2024/05/08"), QStringLiteral("KA1H=138 KA1L=88 KA1M=70")),
            WindowHarness::row(3, QStringLiteral("2024/05/09"), QStringLiteral("TG=60.5 MEM=散歩"))});
    h.start();
    const QString path = h.dir().file(QStringLiteral("export.csv"));
    // Stands in for the file dialog, so the closing message is the first modal. The path is
    // captured by reference and must outlive the import.
    h.window().csvImport().setFileChooser([&path](QWidget *, const QString &) { return path; });
    // The eight columns after the pulse. The x delimiter is needed because the header contains a
    // parenthesis followed by a quote, which would end a plain raw string.
    const QString tail = QStringLiteral(R"x(,"未検出","0","未検出","OK","OK","","","")x");
    // Measurements needn't be in time order. The one at 01:00 on 05/10 belongs to the evening of
    // 05/09 and fills its second evening slot; 06:15 on 05/08 matches the stored morning reading,
    // and 06:20 takes the second slot.
    const QStringList lines = {
        QStringLiteral(
            R"x("測定日","タイムゾーン","最高血圧(mmHg)","最低血圧(mmHg)","脈拍(bpm)","不規則脈波検出","不規則脈波検出回数(回)","体動検出","ぴったり巻き","測定姿勢ガイド","室温(°C)","測定モード","機種")x"),
        QStringLiteral(R"x("2024/05/09 21:00","Asia/Tokyo","130","80","")x") + tail,
        QStringLiteral(R"x("2024/05/08 06:20","Asia/Tokyo","135","85","68")x") + tail,
        QStringLiteral(R"x("2024/05/10 01:00","Asia/Tokyo","128","79","60","未検出","0","検出","OK","OK","","","")x"),
        QStringLiteral(R"x("2024/05/08 06:15","Asia/Tokyo","138","88","70")x") + tail,
        QStringLiteral(R"x("2024/05/07 07:00","Asia/Tokyo","120","80","60")x") + tail,
        QStringLiteral(R"x("2024/05/07 13:00","Asia/Tokyo","121","80","60")x") + tail,
        QStringLiteral(R"x("2024/05/11 07:00","Asia/Tokyo","122","80","60")x") + tail,
    };
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = cp932(lines);
    QCOMPARE(file.write(bytes), bytes.size());
    // Closed so that the bytes are on disk before the import reads them.
    file.close();
    const QStringList before = h.storedRows();

    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentIndex(1);
    h.focus("p01b02B");
    h.keyToFocused(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 1, Waits::Deadline);
    // Four recorded, one already there, one at 13:00 and one later than now account for all seven
    // lines. The date span includes 05/11 although that line isn't stored.
    QCOMPARE(h.modals().texts().at(0),
             QStringLiteral("血圧計のCSVﾌｧｲﾙ読込終了\n測定日: 2024/05/07 〜 2024/05/11\n記録した測定: 4\n"
                            "同じ値で既にあった測定: 1\n別の値が既にあり記録を残した測定: 0\n記録しなかった測定:\n"
                            "  朝(4:00〜11:59)・夕(17:00〜3:59)以外の時刻: 1\n  同じ朝・夕の3回目以降: 0\n"
                            "  ありえない値: 0\n  現在より後の日時: 1\n  同じ測定の重複: 0\n体動が検出された測定: 1"));

    // Today's record, made at the start, keeps its place; the new day comes
    // after it.
    QCOMPARE(h.storedRows(),
             (QStringList{
                 WindowHarness::row(2, QStringLiteral("2024/05/08"),
                                    QStringLiteral("KA1H=138 KA1L=88 KA1M=70 KA2H=135 KA2L=85 KA2M=68")),
                 WindowHarness::row(3, QStringLiteral("2024/05/09"),
                                    QStringLiteral("KY1H=130 KY1L=80 KY2H=128 KY2L=79 KY2M=60 TG=60.5 MEM=散歩")),
                 before.at(2),
                 WindowHarness::row(5, QStringLiteral("2024/05/07"), QStringLiteral("KA1H=120 KA1L=80 KA1M=60")),
             }));
}

QTEST_MAIN(TestMonitorCsvImport)
#include "tst_monitorcsvimport.moc"
