/*
 * Runs CsvExport against a freshly made log and compares the file it writes, byte by byte, with
 * lines spelled out here in code page 932. QTest calls init() before each test function and each
 * data row, which gives the test its own work directory, Tdm and Store holding just the sample
 * record; cleanup() takes them down again. A test puts in further records with add(), calls
 * uqpb1(1) and reads the file back through readCsv(). The RecordingNotifier is shared by the tests
 * and shows what the export told the user.
 */
#include "RecordingNotifier.h"
#include "TempWorkDir.h"
#include "core/AppError.h"
#include "export/CsvExport.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {

const QByteArray Kinyurei("\x8B\x4C\x93\xFC\x97\xE1"); // 記入例
const QByteArray Maru("\x81\x9B"); // ○
// A line has 22 fields: number, date, twelve readings, weight, six marks and the memo. The sample
// has 記入例 in the date field as well as in the memo, and an unset field leaves nothing between its
// commas.
const QByteArray SampleLine =
    "1," + Kinyurei + ",140,80,60,,,,,,,,,,59.8," + Maru + ",,," + Maru + ",,," + Kinyurei + "\r\n";

QString csvPath()
{
    return QDir::currentPath() + QStringLiteral("/血圧/CSV/血圧.CSV");
}

QByteArray readCsv()
{
    QFile f(csvPath());
    // A file that is not there gives a text no export can produce, so a comparison fails with a
    // readable reason instead of an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sampleRowByteForByte();
    void lines_data();
    void lines();
    void everyKindOfDateInTheDateOrder();
    void secondExportReplacesTheFile();
    void directoryThatCannotBeMadeIsAnError();

private:
    void add(const QString &sql);

    TempWorkDir *m_dir = nullptr;
    Tdm *m_dm = nullptr;
    Store *m_store = nullptr;
    RecordingNotifier m_notifier;
};

void TestCsvExport::init()
{
    m_dir = new TempWorkDir;
    m_dm = new Tdm;
    m_store = new Store(*m_dm, &m_notifier);
    m_store->uqCdb();
    // m_notifier outlives the single test, so messages from an earlier test or from uqCdb() would
    // otherwise be counted in the comparisons.
    m_notifier.messages.clear();
}

void TestCsvExport::cleanup()
{
    // The reverse of the order in init(): the Store was built on the Tdm, and both were made
    // inside the work directory.
    delete m_store;
    delete m_dm;
    delete m_dir;
}

void TestCsvExport::add(const QString &sql)
{
    QSqlQuery q(m_dm->csq());
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

void TestCsvExport::sampleRowByteForByte()
{
    CsvExport csv(*m_store, m_notifier);
    csv.uqpb1(1);
    const QByteArray bytes = readCsv();
    QCOMPARE(bytes.size(), SampleLine.size());
    QCOMPARE(bytes, SampleLine);
    QCOMPARE(m_notifier.messages,
             QStringList({QDir::currentPath() + QStringLiteral("/血圧/CSV/血圧.CSVﾌｧｲﾙに出力します"),
                          QStringLiteral("CSVﾌｧｲﾙ書込終了")}));
    QCOMPARE(m_notifier.depth, 0);
    // The export leaves its own date order behind in the store's clause.
    QCOMPARE(m_store->swh.text, Store::dateOrder());
}

void TestCsvExport::lines_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("only number and date") << QStringLiteral("insert into IBPLG (CNT, DT) values (2, '2024/05/10')")
                                          << QByteArray("2,2024/05/10,,,,,,,,,,,,,,,,,,,,\r\n");
    // The memo is the last field, so its commas are written as they are, without quotes.
    QTest::newRow("memo with commas, weight keeps its decimal")
        << QStringLiteral(
               "insert into IBPLG (CNT, DT, KA1H, TG, FYY, MEM) values (3, '2024/05/11', 7, 60.0, '×', 'a,b,c')")
        << QByteArray("3,2024/05/11,7,,,,,,,,,,,,60.0,,,,,,\x81\x7E,a,b,c\r\n");
    // ĉ and 😀 become one question mark each, although 😀 takes two UTF-16 units in the QString.
    QTest::newRow("outside the code page")
        << QStringLiteral("insert into IBPLG (CNT, DT, MEM) values (4, '2024/05/12', 'ĉ😀x')")
        << QByteArray("4,2024/05/12,,,,,,,,,,,,,,,,,,,,??x\r\n");
}

void TestCsvExport::lines()
{
    QFETCH(QString, insert);
    QFETCH(QByteArray, line);
    add(insert);
    // Dates order the lines, the sample first, not the record numbers.
    add(QStringLiteral("insert into IBPLG (CNT, DT) values (99, '2000/01/01')"));
    CsvExport csv(*m_store, m_notifier);
    csv.uqpb1(1);
    const QByteArray expected = SampleLine + QByteArray("99,2000/01/01,,,,,,,,,,,,,,,,,,,,\r\n") + line;
    const QByteArray bytes = readCsv();
    QCOMPARE(bytes.size(), expected.size());
    QCOMPARE(bytes, expected);
}

// No date, a date not in the date text form and the sample before the
// days; the days by date, then by number.
void TestCsvExport::everyKindOfDateInTheDateOrder()
{
    add(QStringLiteral("insert into IBPLG (CNT, DT) values (7, '2024/05/02')"));
    add(QStringLiteral("insert into IBPLG (CNT, DT) values (5, NULL)"));
    add(QStringLiteral("insert into IBPLG (CNT, DT) values (3, '2024/05/02')"));
    add(QStringLiteral("insert into IBPLG (CNT, DT) values (8, '2024/05/01')"));
    add(QStringLiteral("insert into IBPLG (CNT, DT) values (6, '2024/5/1')"));
    CsvExport csv(*m_store, m_notifier);
    csv.uqpb1(1);
    QList<QByteArray> numbers;
    // The file ends with a line end, so split() gives an empty last piece, which is passed over.
    for (const QByteArray &line : readCsv().split('\n')) {
        if (!line.isEmpty())
            numbers.append(line.left(line.indexOf(',')));
    }
    QCOMPARE(numbers, (QList<QByteArray>{"5", "6", "1", "8", "3", "7"}));
}

void TestCsvExport::secondExportReplacesTheFile()
{
    // The long memo makes the first file longer than the second. If the export wrote over the old
    // file without truncating it, the rest of this line would remain after the sample.
    add(QStringLiteral("insert into IBPLG (CNT, DT, MEM) values (2, '2024/05/10', '長いメモ長いメモ長いメモ')"));
    CsvExport csv(*m_store, m_notifier);
    csv.uqpb1(1);
    add(QStringLiteral("delete from IBPLG where CNT = 2"));
    csv.uqpb1(1);
    QCOMPARE(readCsv(), SampleLine);
}

void TestCsvExport::directoryThatCannotBeMadeIsAnError()
{
    // A plain file where the directory should be.
    QFile blocker(QDir::currentPath() + QStringLiteral("/血圧"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CsvExport csv(*m_store, m_notifier);
    try {
        csv.uqpb1(1);
        QFAIL("the export went on without its directory");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("血圧.CSV")), qPrintable(e.text()));
    }
    // The failure has to come before the message that names the output file, and the exception
    // must leave the notifier's depth at 0.
    QVERIFY(m_notifier.messages.isEmpty());
    QCOMPARE(m_notifier.depth, 0);
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
