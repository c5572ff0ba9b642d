/*
 * Starts the CSV export from the window's second tab, by access key or by button, and checks the
 * messages, the written file and what the export must leave alone. A finished export shows two
 * messages, one naming the target path and one at the end; a refused one shows a single message.
 * The export goes on after the key press returns, so the tests wait for the message count before
 * they open the file or look at the window.
 */
#include "WindowHarness.h"

#include "RecordRows.h"
#include "Waits.h"
#include "app/RecordGrid.h"
#include "app/TBPLGF.h"
#include "entry/EntryPage.h"
#include "store/RecordList.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <sys/stat.h>

namespace {
// Relative, so it resolves against the current directory at the moment of use, the same directory
// the export's first message starts with.
const QString CsvFile = QStringLiteral("血圧/CSV/血圧.CSV");
}

class TestExport : public QObject
{
    Q_OBJECT
private slots:
    void accessKeyExportsOnlyOnItsPage();
    void exportLeavesTheListAndGridsAlone();
    void filesAreTheUsersAlone();
    void plantedFileInTheCsvsPlace_data();
    void plantedFileInTheCsvsPlace();
    void charactersTheCodePageCannotHoldAreNamed();
};

void TestExport::accessKeyExportsOnlyOnItsPage()
{
    WindowHarness h;
    h.start();
    QTest::keyClick(&h.window(), Qt::Key_A, Qt::AltModifier);
    // Proving that nothing happens needs a wait: checked at once, the count would be 0 merely
    // because the key's click had not come yet.
    QVERIFY(Waits::pastAccessKeyClick());
    QCOMPARE(h.modals().count(), 0);
    QVERIFY(!QFile::exists(CsvFile));

    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentIndex(1);
    QTest::keyClick(&h.window(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 2, Waits::Deadline);
    // The half-width katakana are part of the expected text; full-width ones would not compare
    // equal.
    QCOMPARE(h.modals().texts().at(0), QDir::currentPath() + QStringLiteral("/血圧/CSV/血圧.CSVﾌｧｲﾙに出力します"));
    QCOMPARE(h.modals().texts().at(1), QStringLiteral("CSVﾌｧｲﾙ書込終了"));
    QFile csv(CsvFile);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll().count("\r\n"), 2);
}

void TestExport::exportLeavesTheListAndGridsAlone()
{
    WindowHarness h;
    h.seed({RecordRows::sample, WindowHarness::row(2, QStringLiteral("2024/05/08"), QStringLiteral("KA1H=120")),
            WindowHarness::row(3, QStringLiteral("2024/05/09"), QStringLiteral("KA1H=121")),
            WindowHarness::row(4, QStringLiteral("2024/05/10"), QStringLiteral("KA1H=122"))});
    h.start();
    // A range as the print page loads it.
    h.window().store().swh = QStringLiteral(" where DT >= '2024/05/09' order by CNT ");
    h.window().entryPage().uqpa1(1);
    RecordList &list = h.window().recordList();
    list.setCurrentRow(0);
    const int rows = list.count();
    // Three of the four seeded rows: 2024/05/08 falls out of the range, while the sample stays
    // because its DT, 記入例, sorts after any digit as text.
    QCOMPARE(rows, 3);

    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentIndex(1);
    h.focus("p01b01B");
    h.keyToFocused(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 2, Waits::Deadline);
    QCOMPARE(list.count(), rows);
    QCOMPARE(list.currentRow(), 0);
    // Reads through the list's current row, so it fails if the export moved the row or loaded
    // other records.
    QCOMPARE(list.text(QStringLiteral("DT")), QStringLiteral("記入例"));
    for (const char *grid : {"dgpa", "dgpc"}) {
        auto *view = qobject_cast<RecordGrid *>(h.widget(grid));
        QCOMPARE(view->model()->rowCount(), rows);
        QCOMPARE(view->currentIndex().row(), 0);
    }
    QFile csv(CsvFile);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Four line ends while the list holds three rows.
    QCOMPARE(csv.readAll().count("\r\n"), 4);
}

// A new CSV and its folders are the user's alone; a CSV that is there keeps
// the mode its user gave it.
void TestExport::filesAreTheUsersAlone()
{
    // For a file the current user owns, Qt reports the rights under both the Owner and the User
    // flags, so an exact comparison needs both sets.
    const auto userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const auto folder = userOnly | QFile::ExeOwner | QFile::ExeUser;
    const auto shared = userOnly | QFile::ReadGroup;
    WindowHarness h;
    h.start();
    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentIndex(1);
    // The first pass meets no CSV and expects a new one with user-only rights. Its last line adds
    // group read, and the second pass must find that mode kept after exporting over the file.
    for (const auto mode : {userOnly, shared}) {
        h.focus("p01b01B");
        h.keyToFocused(Qt::Key_Return);
        QTRY_COMPARE(h.modals().count(), 2);
        // Without clearing, the second pass would start at 2 and its wait would end before the
        // export had run.
        h.modals().clear();
        QCOMPARE(QFile::permissions(CsvFile), mode);
        QCOMPARE(QFile::permissions(QStringLiteral("血圧")), folder);
        QCOMPARE(QFile::permissions(QStringLiteral("血圧/CSV")), folder);
        QVERIFY(QFile::setPermissions(CsvFile, shared));
    }
}

// A link is replaced by the export, never written through; anything that
// is no file is refused at once, naming it.
void TestExport::plantedFileInTheCsvsPlace_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("refusal"); // empty when the export goes on
    QTest::newRow("link to another file") << "link" << QString();
    QTest::newRow("FIFO") << "fifo"
                          << "名前付きパイプです";
    QTest::newRow("folder") << "folder"
                            << "フォルダです";
}

void TestExport::plantedFileInTheCsvsPlace()
{
    QFETCH(QString, planted);
    QFETCH(QString, refusal);
    WindowHarness h;
    h.start();
    // No export has run yet, so the folders have to be made here before something can be put in
    // the CSV's place.
    QVERIFY(QDir().mkpath(QStringLiteral("血圧/CSV")));
    // The link's target. Its content is compared at the end, which shows whether the export wrote
    // through the link.
    const QString other = h.dir().file(QStringLiteral("other.txt"));
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("someone else's\n");
    }
    if (planted == QLatin1String("link"))
        QVERIFY(QFile::link(other, CsvFile));
    else if (planted == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(CsvFile).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(CsvFile));
    // mkpath on the CSV's own name makes a folder called 血圧.CSV.
    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentIndex(1);
    h.focus("p01b01B");
    h.keyToFocused(Qt::Key_Return);
    // A refusal comes instead of the announcement and the end message, hence 1 rather than 2, and
    // it is the text at index 0 below.
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), refusal.isEmpty() ? 2 : 1, Waits::Deadline);
    const QString full = QDir::current().filePath(CsvFile);
    if (refusal.isEmpty()) {
        QCOMPARE(h.modals().texts().at(1), QStringLiteral("CSVﾌｧｲﾙ書込終了"));
        // The link itself must be gone, with a regular file under its name.
        QVERIFY(!QFileInfo(CsvFile).isSymLink());
        QFile csv(CsvFile);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll().count("\r\n"), 2);
    } else {
        const QString text = h.modals().texts().at(0);
        QVERIFY2(text.contains(full) && text.contains(refusal), qPrintable(text));
    }
    QFile file(other);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("someone else's\n"));
}

// The file has "?" where the code page has no character: the person is
// told which, and the first day each stood on.
void TestExport::charactersTheCodePageCannotHoldAreNamed()
{
    WindowHarness h;
    // 😀 stands on two days and 𠮷 on one: three places, but two different characters. 𠮷 comes
    // before 😀 within the second memo, which tests the order of the message as well.
    h.seed({RecordRows::sample, WindowHarness::row(2, QStringLiteral("2024/05/08"), QStringLiteral("MEM=散歩😀")),
            WindowHarness::row(3, QStringLiteral("2024/05/09"), QStringLiteral("MEM=𠮷野家で😀"))});
    h.start();
    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentIndex(1);
    h.focus("p01b01B");
    h.keyToFocused(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 2, Waits::Deadline);
    // Counts different characters, 2 and not 3, in the order they were first met: 😀 from 05/08,
    // then 𠮷 from 05/09. Each takes two UTF-16 units in a QString but counts as one character.
    QCOMPARE(h.modals().texts().at(1),
             QStringLiteral("CSVﾌｧｲﾙ書込終了\nコードページ932にない文字を「?」にして書きました（2 文字）: "
                            "😀 (2024/05/08 から)、𠮷 (2024/05/09 から)"));
    QFile csv(CsvFile);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The six bytes are 野家で in code page 932, two for each character, so the text between the two
    // replaced characters must come through unchanged.
    QVERIFY(bytes.contains("?" + QByteArray::fromHex("96ec89c682c5") + "?"));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
