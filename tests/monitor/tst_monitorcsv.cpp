/*
 * Builds exports in memory from a few sample lines and checks what MonitorCsv makes of them.
 * read() parses the bytes from a buffer and compares either the readings and flag counts or the
 * text of the error thrown. recognisesOnlyTheExport() writes the bytes to a file first, because
 * recognises() takes a file name. The error rows are made by changing one part of a good line, so
 * each message has one cause.
 */
#include "Cp932Bytes.h"
#include "ReadingText.h"
#include "TempWorkDir.h"
#include "core/AppError.h"
#include "monitor/MonitorCsv.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

// The monitor app's CSV export: its header in either language, the
// encodings and line ends it comes in, quoted fields, an empty pulse and
// the flag columns.
namespace {

// The raw strings need the delimiter x: the titles contain a closing bracket followed by a quote,
// which would end a plain raw string.
const QString Header = QString::fromUtf8(
    R"x("測定日","タイムゾーン","最高血圧(mmHg)","最低血圧(mmHg)","脈拍(bpm)","不規則脈波検出","不規則脈波検出回数(回)","体動検出","ぴったり巻き","測定姿勢ガイド","室温(°C)","測定モード","機種")x");
const QString EnglishHeader = QString::fromUtf8(
    R"x("Measurement Date","Time Zone","SYS(mmHg)","DIA(mmHg)","Pulse(bpm)","Irregular Heartbeat","Irregular Heartbeat Count","Body Movement","Cuff Wrap Guide","Positioning Indicator","Room Temperature(°C)","Measurement Mode","Device Model")x");
const QString Plain =
    QString::fromUtf8(R"x("2026/12/09 06:15","Asia/Tokyo","138","88","70","未検出","0","未検出","OK","OK","","","")x");
// The opposite of Plain: all four flag columns are set and the pulse is empty, which reads as 0.
// The last field holds a comma and doubled quotes, so splitting at commas would give 14 fields,
// not 13.
const QString Flagged = QString::fromUtf8(
    R"x("2026/12/08 21:05","Asia/Tokyo","131","84","","検出","2","検出","NG","NG","21.5","","X, ""Y""")x");
const QString English = QString::fromUtf8(
    R"x("2026/12/07 07:00","Asia/Tokyo","120","80","61","Not detected","0","Detected","OK","OK","","","")x");

// The line end also follows the last line, as join() puts it only between lines.
QByteArray utf8(const QStringList &lines, const char *end)
{
    return lines.join(QLatin1String(end)).toUtf8() + end;
}

} // namespace

class TestMonitorCsv : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void recognisesOnlyTheExport_data();
    void recognisesOnlyTheExport();
};

void TestMonitorCsv::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("readings");
    // Irregular pulse, body movement, cuff fit, position.
    QTest::addColumn<QList<int>>("flagged");
    QTest::addColumn<QString>("error");

    // Plain and Flagged as readings, in the order most rows write them. Only Flagged has flags, so
    // each of the four counts is 1.
    const QStringList both{"2026/12/09 06:15 138/88/70", "2026/12/08 21:05 131/84/0"};
    const QList<int> oneFlagged{1, 1, 1, 1};
    QTest::newRow("UTF-8, LF") << utf8({Header, Plain, Flagged}, "\n") << both << oneFlagged << "";
    QTest::newRow("UTF-8 with its mark, CR LF")
        << "\xEF\xBB\xBF" + utf8({Header, Plain, Flagged}, "\r\n") << both << oneFlagged << "";
    // The replacement leaves a lone CR as line end. It cannot damage a character, as no second
    // byte in code page 932 is CR or LF.
    QTest::newRow("code page 932, CR") << cp932({Header, Plain, Flagged}).replace("\r\n", "\r") << both << oneFlagged
                                       << "";
    // Readings are expected in file order, not sorted by time, and the blank line gives neither a
    // reading nor an error.
    QTest::newRow("rows in any order, a blank line")
        << utf8({Header, Flagged, "", Plain}, "\n") << QStringList{both.at(1), both.at(0)} << oneFlagged << "";
    // Only "Body Movement" says "Detected", so only the second count is 1; "Not detected" must not
    // match as a part of it.
    QTest::newRow("English") << utf8({EnglishHeader, English}, "\r\n") << QStringList{"2026/12/07 07:00 120/80/61"}
                             << QList<int>{0, 1, 0, 0} << "";
    QTest::newRow("header only") << utf8({Header}, "\n") << QStringList{} << QList<int>{0, 0, 0, 0} << "";
    // Lines are counted from 1 with the header, so the second data line is 3. The good line before
    // it does not help: the error replaces the whole result.
    QTest::newRow("a value that is no number")
        << utf8({Header, Plain, QString(Plain).replace("\"88\"", "\"8x\"")}, "\n") << QStringList{}
        << QList<int>{0, 0, 0, 0} << "3 行目: 最低血圧(mmHg) の値 '8x' は整数ではありません";
    // Unlike the pulse, a pressure may not be empty.
    QTest::newRow("an empty high value") << utf8({Header, QString(Plain).replace("\"138\"", "\"\"")}, "\n")
                                         << QStringList{} << QList<int>{0, 0, 0, 0}
                                         << "2 行目: 最高血圧(mmHg) の値 '' は整数ではありません";
    QTest::newRow("a time that is none") << utf8({Header, QString(Plain).replace("06:15", "25:15")}, "\n")
                                         << QStringList{} << QList<int>{0, 0, 0, 0}
                                         << "2 行目: 測定日の値 '2026/12/09 25:15' は日時ではありません";
    // Three empty fields at the end of Plain become two, which leaves 12. Replacing works on a
    // copy, as Plain is shared by the rows.
    QTest::newRow("a field missing") << utf8({Header, QString(Plain).replace(",\"\",\"\",\"\"", ",\"\",\"\"")}, "\n")
                                     << QStringList{} << QList<int>{0, 0, 0, 0}
                                     << "2 行目: 項目が 12 個あります (13 個必要です)";
    QTest::newRow("another header") << utf8({"CNT,DT", Plain}, "\n") << QStringList{} << QList<int>{0, 0, 0, 0}
                                    << "1 行目: 血圧計のCSVﾌｧｲﾙの見出しではありません";
}

void TestMonitorCsv::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, readings);
    QFETCH(QList<int>, flagged);
    QFETCH(QString, error);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    try {
        const MonitorCsvContent content = MonitorCsv::read(buffer);
        // Reaching this line means nothing was thrown, so a row that expects an error fails here
        // and shows the missing text.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(ReadingText::of(content.readings), readings);
        QCOMPARE(QList<int>(content.flagged.begin(), content.flagged.end()), flagged);
    } catch (const AppError &e) {
        // An error in a row that expects none fails too, since its text is compared with an empty
        // string. The readings and flagged columns are not looked at on this path.
        QCOMPARE(e.text(), error);
    }
}

void TestMonitorCsv::recognisesOnlyTheExport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("recognised");

    QTest::newRow("Japanese, code page 932") << cp932({Header, Plain}) << true;
    // The header alone is enough; no data line is needed.
    QTest::newRow("English, UTF-8 with its mark") << "\xEF\xBB\xBF" + utf8({EnglishHeader}, "\n") << true;
    QTest::newRow("the program's own CSV") << cp932({"2,2024/05/01,120,80,60,,,,,,,,,,,,,,,,,"}) << false;
    // A single changed title, the last of 13, is enough for the file not to be recognised.
    QTest::newRow("a title changed") << utf8({QString(Header).replace("機種", "機器")}, "\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestMonitorCsv::recognisesOnlyTheExport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, recognised);

    TempWorkDir dir;
    QFile file(dir.file(QStringLiteral("export.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    // Closing writes out what is buffered, so that the bytes are in the file when recognises()
    // opens it by name.
    file.close();
    QCOMPARE(MonitorCsv::recognises(file.fileName()), recognised);
}

QTEST_GUILESS_MAIN(TestMonitorCsv)
#include "tst_monitorcsv.moc"
