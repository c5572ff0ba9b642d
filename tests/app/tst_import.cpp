#include "Cp932Bytes.h"
#include "WindowHarness.h"

#include "RecordRows.h"
#include "Waits.h"
#include "app/CsvImportAction.h"
#include "app/RecordGrid.h"
#include "app/TBPLGF.h"
#include "entry/EntryPage.h"
#include "store/RecordList.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTest>
#include <limits>

// Reading a CSV back through the window: the reader button and its access
// key, the file dialog, the closing message and the grids afterwards.
// Today is 2024/05/10.
namespace {

const QString CsvFile = QStringLiteral("血圧/CSV/血圧.CSV");

void showPage(WindowHarness &h, int page)
{
    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentIndex(page);
    QCoreApplication::processEvents();
}

// A line in the export's form: the record number, the date and the named
// columns ("KA1H=130"), the rest empty.
QString line(const QString &dt, const QString &named = QString())
{
    return RecordRows::cells(0, dt, named).join(QLatin1Char(','));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The file the person picks, and what the dialog was asked.
struct FakeChooser
{
    void install(WindowHarness &h)
    {
        h.window().csvImport().setFileChooser([this](QWidget *, const QString &suggested) {
            asked << suggested;
            return answer;
        });
        // However slow the machine, the progress shows only where a test
        // asks for it.
        h.window().csvImport().setProgressDelay(progressDelayMs);
    }
    QString answer;
    int progressDelayMs = std::numeric_limits<int>::max();
    QStringList asked;
};

} // namespace

class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void accessKeyReadsOnlyOnItsPage();
    void dialogStartsOnTheExportedFile();
    void newDaysShowInBothGrids();
    void badLineImportsNothing();
    void tenYearsRoundTrip();
    void oddFileChangesExactlyAsTold();
    void longImportShowsProgressAndCancelUndoesAll();
};

void TestImport::accessKeyReadsOnlyOnItsPage()
{
    WindowHarness h;
    h.start();
    FakeChooser chooser;
    chooser.install(h);
    const QStringList rows = h.storedRows();

    h.focus("p201ka1hE");
    QTest::keyClick(&h.window(), Qt::Key_B, Qt::AltModifier);
    showPage(h, 2);
    QTest::keyClick(&h.window(), Qt::Key_B, Qt::AltModifier);
    // Had the button taken the key, its click lands after a delay.
    QVERIFY(Waits::pastAccessKeyClick());
    QVERIFY(chooser.asked.isEmpty());

    showPage(h, 1);
    QTest::keyClick(&h.window(), Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(chooser.asked.size(), 1, Waits::Deadline);
    QCOMPARE(chooser.asked.at(0), QDir::currentPath() + QLatin1Char('/') + CsvFile);
    // Cancelled: nothing is told, nothing is written.
    QVERIFY(h.modals().settle());
    QCOMPARE(h.modals().count(), 0);
    QCOMPARE(h.storedRows(), rows);
}

// The real dialog: on 血圧/CSV with 血圧.CSV chosen, CSV files shown.
void TestImport::dialogStartsOnTheExportedFile()
{
    WindowHarness h;
    h.start();
    showPage(h, 1);
    h.focus("p01b01B");
    h.keyToFocused(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 2, Waits::Deadline);

    QString directory;
    QStringList selected;
    QStringList filters;
    h.modals().push([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        directory = dialog->directory().absolutePath();
        selected = dialog->selectedFiles();
        filters = dialog->nameFilters();
        dialog->reject();
    });
    h.focus("p01b02B");
    h.keyToFocused(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 3, Waits::Deadline);
    const QString path = QDir::currentPath() + QLatin1Char('/') + CsvFile;
    QCOMPARE(directory, QFileInfo(path).absolutePath());
    QCOMPARE(selected, QStringList{path});
    QCOMPARE(filters.size(), 1);
    QVERIFY2(filters.at(0).contains(QLatin1String("*.CSV")), qPrintable(filters.at(0)));
    QVERIFY(h.modals().settle());
    QCOMPARE(h.modals().count(), 3);
}

void TestImport::newDaysShowInBothGrids()
{
    WindowHarness h;
    h.seed({RecordRows::sample, WindowHarness::row(2, QStringLiteral("2024/05/08"), QStringLiteral("KA1H=120")),
            WindowHarness::row(3, QStringLiteral("2024/05/09"), QStringLiteral("KA1H=121")),
            WindowHarness::row(4, QStringLiteral("2024/05/10"), QStringLiteral("KA1H=122"))});
    h.start();
    FakeChooser chooser;
    chooser.install(h);
    // A range as the print page loads it.
    h.window().store().swh = QStringLiteral(" where DT >= '2024/05/09' order by CNT ");
    h.window().entryPage().uqpa1(1);
    QCOMPARE(h.window().recordList().count(), 3);

    chooser.answer = h.dir().file(QStringLiteral("other.csv"));
    writeFile(chooser.answer,
              cp932({
                  line(QStringLiteral("2024/05/11"), QStringLiteral("KA1H=130")),
                  line(QStringLiteral("2024/04/01"), QStringLiteral("KA1H=131")),
                  line(QStringLiteral("2024/05/09"), QStringLiteral("KA1H=121")),
                  line(QStringLiteral("2024/05/10"), QStringLiteral("KA1H=199")),
                  line(QStringLiteral("記入例")),
              }));
    showPage(h, 1);
    h.focus("p01b02B");
    h.keyToFocused(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 1, Waits::Deadline);
    QCOMPARE(h.modals().texts().at(0),
             QStringLiteral("CSVﾌｧｲﾙ読込終了\n追加した日: 2\n同じ内容で既にあった日: 1\n"
                            "内容が違うため記録を残した日: 1 (2024/05/10)\n飛ばした記入例の行: 1"));

    QCOMPARE(h.storedRow(5), WindowHarness::row(5, QStringLiteral("2024/05/11"), QStringLiteral("KA1H=130")));
    QCOMPARE(h.storedRow(6), WindowHarness::row(6, QStringLiteral("2024/04/01"), QStringLiteral("KA1H=131")));
    QCOMPARE(h.storedRow(4), WindowHarness::row(4, QStringLiteral("2024/05/10"), QStringLiteral("KA1H=122")));
    // The range stays: the day of April is stored but not shown.
    RecordList &list = h.window().recordList();
    QCOMPARE(list.count(), 4);
    for (const char *grid : {"dgpa", "dgpc"}) {
        auto *view = qobject_cast<RecordGrid *>(h.widget(grid));
        QCOMPARE(view->model()->rowCount(), 4);
        QCOMPARE(view->model()->index(3, list.fieldIndex(QStringLiteral("DT"))).data().toString(),
                 QStringLiteral("2024/05/11"));
    }
    // The entry page shows its day again.
    QCOMPARE(h.text("p01dtE"), QStringLiteral("2024/05/10"));
    QCOMPARE(h.text("p01cntL"), QStringLiteral("4"));
    QCOMPARE(h.text("p201ka1hE"), QStringLiteral("122"));
}

void TestImport::badLineImportsNothing()
{
    WindowHarness h;
    h.start();
    FakeChooser chooser;
    chooser.install(h);
    chooser.answer = h.dir().file(CsvFile);
    writeFile(chooser.answer,
              cp932({line(QStringLiteral("2024/05/11"), QStringLiteral("KA1H=130")),
                     line(QStringLiteral("2024/05/12"), QStringLiteral("KA1H=13O"))}));
    const QByteArray before = readFile(h.dir().file(QStringLiteral("SQDB.DB")));
    const QStringList rows = h.storedRows();

    showPage(h, 1);
    QTest::keyClick(&h.window(), Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 1, Waits::Deadline);
    const QString message = h.modals().texts().at(0);
    QVERIFY2(message.contains(QStringLiteral("2 行目")) && message.contains(QStringLiteral("朝1回目 高"))
                 && message.contains(QStringLiteral("13O"))
                 && message.contains(QStringLiteral("何も取り込んでいません")),
             qPrintable(message));
    QCOMPARE(h.storedRows(), rows);
    QCOMPARE(readFile(h.dir().file(QStringLiteral("SQDB.DB"))), before);
    QVERIFY(h.window().isVisible());
}

// Ten years exported, read into a fresh log through the window and
// exported again give the same lines but for the record numbers. The fresh
// log made today's record at its start, before the import filled it, so
// that one line moves up: the lines are compared as a set as well as whole.
void TestImport::tenYearsRoundTrip()
{
    constexpr int Days = 3650;
    const QDate today(2024, 5, 10);
    QByteArray original;
    {
        WindowHarness h(today);
        h.start();
        const QString name = QStringLiteral("side");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(h.dir().file(QStringLiteral("SQDB.DB")));
            QVERIFY(db.open());
            QVERIFY(db.transaction());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("delete from IBPLG where CNT > 1")));
            q.prepare(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, KA1L, KA1M, KY1H, TG, SJ1, FYA, MEM) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < Days; ++i) {
                q.addBindValue(i + 2);
                q.addBindValue(today.addDays(i - Days + 1).toString(QStringLiteral("yyyy/MM/dd")));
                q.addBindValue(110 + i % 50);
                q.addBindValue(i % 7 ? QVariant(70 + i % 20) : QVariant());
                q.addBindValue(60 + i % 30);
                q.addBindValue(i % 3 ? QVariant(120 + i % 40) : QVariant());
                q.addBindValue(i % 5 ? QVariant(55.0 + (i % 100) / 10.0) : QVariant(60.0));
                q.addBindValue(i % 2 ? QStringLiteral("○") : QStringLiteral("×"));
                q.addBindValue(i % 4 ? QVariant() : QVariant(QStringLiteral("○")));
                q.addBindValue(i % 11 ? QVariant() : QVariant(QStringLiteral("頭痛, 'ふらつき' %1").arg(i)));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            QVERIFY(db.commit());
        }
        QSqlDatabase::removeDatabase(name);
        showPage(h, 1);
        QTest::keyClick(&h.window(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 2, Waits::Deadline);
        original = readFile(h.dir().file(CsvFile));
    }
    QCOMPARE(original.count("\r\n"), Days + 1);

    WindowHarness h(today);
    h.start();
    FakeChooser chooser;
    chooser.install(h);
    chooser.answer = h.dir().file(QStringLiteral("saved.csv"));
    writeFile(chooser.answer, original);
    showPage(h, 1);
    QTest::keyClick(&h.window(), Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 1, 60000);
    QVERIFY2(h.modals().texts().at(0).contains(QStringLiteral("追加した日: %1").arg(Days)),
             qPrintable(h.modals().texts().at(0)));
    // The grids list the newest days first and the older ones as they are
    // looked at; every imported day is there.
    RecordList &list = h.window().recordList();
    while (list.fetchOlder()) {
    }
    QCOMPARE(list.count(), Days + 1);

    h.focus("p01b01B");
    QTest::keyClick(&h.window(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 3, Waits::Deadline);
    const QByteArray again = readFile(h.dir().file(CsvFile));
    QCOMPARE(again.size(), original.size());
    auto withoutNumbers = [](const QByteArray &csv) {
        QList<QByteArray> lines = csv.split('\n');
        for (QByteArray &l : lines)
            l = l.mid(l.indexOf(',') + 1);
        return lines;
    };
    const QList<QByteArray> expected = withoutNumbers(original);
    QList<QByteArray> actual = withoutNumbers(again);
    // Date order: today's line, the latest day, stays last.
    QCOMPARE(actual, expected);
}

// A log with two records under one number, read from a file saved with
// CR alone, with a memo too long and a date twice: the one empty day is
// filled, and the message names what changed on the way in.
void TestImport::oddFileChangesExactlyAsTold()
{
    WindowHarness h;
    h.seed({WindowHarness::row(1, QStringLiteral("記入例")),
            WindowHarness::row(2, QStringLiteral("2024/05/08"), QStringLiteral("KA1H=120")),
            WindowHarness::row(2, QStringLiteral("2024/05/09"))});
    h.start();
    FakeChooser chooser;
    chooser.install(h);
    chooser.answer = h.dir().file(QStringLiteral("edited.csv"));
    const QString memo = QString(201, u'長');
    writeFile(
        chooser.answer,
        cp932({line(QStringLiteral("2024/05/09"), QStringLiteral("KA1H=130")),
               line(QStringLiteral("2024/05/11"), QStringLiteral("KA1H=131 MEM=") + memo),
               line(QStringLiteral("2024/05/12")), line(QStringLiteral("2024/05/12"), QStringLiteral("KA1H=132"))})
            .replace("\r\n", "\r"));
    showPage(h, 1);
    QTest::keyClick(&h.window(), Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(h.modals().count(), 1);
    QCOMPARE(h.modals().texts().at(0),
             QStringLiteral("CSVﾌｧｲﾙ読込終了\n追加した日: 3\n同じ内容で既にあった日: 0\n"
                            "内容が違うため記録を残した日: 0\n飛ばした記入例の行: 0\n"
                            "長すぎる文字を切り詰めて取り込んだ日: 1 (2024/05/11)\n"
                            "ファイルに2回以上あった日 (最初の行で数えました): 1 (2024/05/12)"));
    const QStringList rows = h.storedRows();
    QVERIFY(rows.contains(WindowHarness::row(2, QStringLiteral("2024/05/08"), QStringLiteral("KA1H=120"))));
    QVERIFY(rows.contains(WindowHarness::row(2, QStringLiteral("2024/05/09"), QStringLiteral("KA1H=130"))));
    QCOMPARE(h.storedRow(4),
             WindowHarness::row(4, QStringLiteral("2024/05/11"), QStringLiteral("KA1H=131 MEM=") + memo.left(200)));
    QCOMPARE(h.storedRow(5), WindowHarness::row(5, QStringLiteral("2024/05/12"), QStringLiteral("KA1H=132")));
    QCOMPARE(rows.size(), 6);
}

// A long import shows the lines read and the days stored; 取消 undoes the
// whole import and says so.
void TestImport::longImportShowsProgressAndCancelUndoesAll()
{
    WindowHarness h;
    h.start();
    FakeChooser chooser;
    chooser.progressDelayMs = 0;
    chooser.install(h);
    chooser.answer = h.dir().file(CsvFile);
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << line(QDate(2010, 1, 1).addDays(i).toString(QStringLiteral("yyyy/MM/dd")), QStringLiteral("KA1H=130"));
    writeFile(chooser.answer, cp932(lines));
    const QByteArray before = readFile(h.dir().file(QStringLiteral("SQDB.DB")));
    const QStringList rows = h.storedRows();

    QString shown;
    h.modals().push([&shown](QWidget *modal) {
        auto *progress = qobject_cast<QProgressDialog *>(modal);
        QVERIFY(progress);
        shown = progress->labelText();
        for (QPushButton *button : progress->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("取消"))
                button->click();
        }
    });
    showPage(h, 1);
    QTest::keyClick(&h.window(), Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 2, Waits::Deadline);
    QCOMPARE(shown, QStringLiteral("読み込んだ行: 256\n取り込んだ日: 256"));
    QCOMPARE(h.modals().texts().at(1),
             QStringLiteral("CSVﾌｧｲﾙ %1 の取込を取り消しました。何も取り込んでいません。").arg(chooser.answer));
    QCOMPARE(h.storedRows(), rows);
    QCOMPARE(readFile(h.dir().file(QStringLiteral("SQDB.DB"))), before);
}

QTEST_MAIN(TestImport)
#include "tst_import.moc"
