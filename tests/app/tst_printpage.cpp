#include "WindowHarness.h"

#include "RecordRows.h"
#include "TestPaths.h"
#include "app/TBPLGF.h"
#include "print/PrintPage.h"
#include "store/RecordList.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Preview = QStringLiteral("QPrintPreviewDialog");
const QString PrintDialog = QStringLiteral("QPrintDialog");
const QString Yellow = QColor(255, 255, 0).name();

// A stored day with its first reading and its memo, the memo naming the day.
QString day(int cnt, const QString &dt, const QString &ka1h)
{
    QStringList cells(22);
    cells[0] = QString::number(cnt);
    cells[1] = dt;
    cells[2] = ka1h;
    cells[21] = QStringLiteral("m") + dt;
    return cells.join(QLatin1Char('|'));
}

// CNT order is not date order: the 10th was entered after the 15th.
const QStringList Log = {
    RecordRows::sample,
    day(2, QStringLiteral("2024/03/31"), QStringLiteral("120")),
    day(3, QStringLiteral("2024/04/01"), QStringLiteral("121")),
    day(4, QStringLiteral("2024/04/15"), QStringLiteral("122")),
    day(5, QStringLiteral("2024/04/10"), QStringLiteral("123")),
    day(6, QStringLiteral("2024/04/30"), QStringLiteral("124")),
    day(7, QStringLiteral("2024/05/01"), QStringLiteral("125")),
    // Today, 2024/05/10, is added by the start as record 8.
};

} // namespace

class TestPrintPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void defaultRangeIsTheFirstOfLastMonth_data();
    void defaultRangeIsTheFirstOfLastMonth();
    void arrowsStepOnlyTheFieldText_data();
    void arrowsStepOnlyTheFieldText();
    void returnLoadsTheRangeIntoBothGrids_data();
    void returnLoadsTheRangeIntoBothGrids();
    void entryDateFieldBringsBackAllRecords();
    void keyboardRoadOfTheFields();

    void printRunBuildsTheLoadedRowsAndCancelPrintsNothing();
    void printDialogPrintsOrTellsWhyNot();
    void previewSavesPdf();
    void previewShowsEveryPageOfALongRange();
    void templateFileIsReadAtEveryClick_data();
    void templateFileIsReadAtEveryClick();
    void returnThreeTimesPrints();
    void accessKeyPrintsOnlyOnItsPage();

private:
    static void showPrintPage(WindowHarness &h);
    static QStringList gridDates(WindowHarness &h, const char *grid);
    static QStringList reportTexts(WindowHarness &h, const QString &item);
    static void applyRange(WindowHarness &h, const QString &start, const QString &end, const char *field = "pc1dt1E");

    QTemporaryDir m_home;
};

void TestPrintPage::initTestCase()
{
    // The print dialog offers a file under the home directory.
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void TestPrintPage::showPrintPage(WindowHarness &h)
{
    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentWidget(h.widget("cts"));
    QCoreApplication::processEvents();
}

QStringList TestPrintPage::gridDates(WindowHarness &h, const char *grid)
{
    auto *view = qobject_cast<QTableView *>(h.widget(grid));
    const int column = h.window().recordList().fieldIndex(QStringLiteral("DT"));
    QStringList dates;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        dates << view->model()->index(row, column).data().toString();
    return dates;
}

// The texts of one template object on every page of the last report.
QStringList TestPrintPage::reportTexts(WindowHarness &h, const QString &item)
{
    QStringList texts;
    for (const report::PreparedPage &page : h.window().printPage().printRun().lastReport().pages) {
        for (const report::Item &drawn : page.items) {
            if (drawn.name == item)
                texts << drawn.text;
        }
    }
    return texts;
}

void TestPrintPage::applyRange(WindowHarness &h, const QString &start, const QString &end, const char *field)
{
    showPrintPage(h);
    h.type("pc1dt1E", start);
    h.type("pc1dt2E", end);
    h.focus(field);
    h.key(field, Qt::Key_Return);
}

void TestPrintPage::defaultRangeIsTheFirstOfLastMonth_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");

    QTest::newRow("mid month") << QDate(2024, 5, 10) << u"2024/04/01"_s;
    QTest::newRow("january goes to the year before") << QDate(2024, 1, 15) << u"2023/12/01"_s;
    QTest::newRow("last day after a short month") << QDate(2024, 3, 31) << u"2024/02/01"_s;
}

void TestPrintPage::defaultRangeIsTheFirstOfLastMonth()
{
    QFETCH(QDate, today);
    QFETCH(QString, start);
    WindowHarness h(today);
    h.seed(Log);
    h.start();
    QCOMPARE(h.text("pc1dt1E"), start);
    QCOMPARE(h.text("pc1dt2E"), QString());
    // The range waits for a Return: the start loaded every record.
    QCOMPARE(h.window().recordList().count(), h.storedRows().size());
}

void TestPrintPage::arrowsStepOnlyTheFieldText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("stepped");
    QTest::addColumn<QString>("message");

    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("start up is the day before")
        << u"pc1dt1E"_s << u"2024/04/01"_s << int(Qt::Key_Up) << none << u"2024/03/31"_s << u""_s;
    QTest::newRow("start down is the day after")
        << u"pc1dt1E"_s << u"2024/04/30"_s << int(Qt::Key_Down) << none << u"2024/05/01"_s << u""_s;
    QTest::newRow("start shift up is a month before")
        << u"pc1dt1E"_s << u"2024/03/31"_s << int(Qt::Key_Up) << shift << u"2024/02/29"_s << u""_s;
    QTest::newRow("end from empty starts at today")
        << u"pc1dt2E"_s << u""_s << int(Qt::Key_Down) << none << u"2024/05/11"_s << u""_s;
    QTest::newRow("end is not held at today")
        << u"pc1dt2E"_s << u"2024/05/10"_s << int(Qt::Key_Down) << shift << u"2024/06/10"_s << u""_s;
    QTest::newRow("end without zeros is rewritten")
        << u"pc1dt2E"_s << u"2024/5/1"_s << int(Qt::Key_Up) << none << u"2024/04/30"_s << u""_s;
    QTest::newRow("no date is kept and told")
        << u"pc1dt2E"_s << u"2024/02/30"_s << int(Qt::Key_Up) << none << u"2024/02/30"_s << u"日付を確認してください"_s;
}

void TestPrintPage::arrowsStepOnlyTheFieldText()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, stepped);
    QFETCH(QString, message);
    WindowHarness h;
    h.seed(Log);
    h.start();
    applyRange(h, QStringLiteral("2024/04/01"), QStringLiteral("2024/04/30"));
    const QStringList loaded = gridDates(h, "dgpc");
    const QByteArray latin = field.toLatin1();
    const char *name = latin.constData();

    h.type(name, text);
    h.focus(name);
    h.key(name, key, Qt::KeyboardModifiers(mods));
    QCOMPARE(h.text(name), stepped);
    QCOMPARE(h.modals().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(gridDates(h, "dgpc"), loaded);
}

void TestPrintPage::returnLoadsTheRangeIntoBothGrids_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("dates");

    const QString sample = QStringLiteral("記入例");
    QTest::newRow("start without end takes the sample too")
        << u"2024/04/01"_s << u""_s << QStringList{sample,          u"2024/04/01"_s, u"2024/04/15"_s, u"2024/04/10"_s,
                                                   u"2024/04/30"_s, u"2024/05/01"_s, u"2024/05/10"_s};
    QTest::newRow("both bounds inclusive, CNT order")
        << u"2024/04/01"_s << u"2024/04/30"_s
        << QStringList{u"2024/04/01"_s, u"2024/04/15"_s, u"2024/04/10"_s, u"2024/04/30"_s};
    QTest::newRow("start equal to end") << u"2024/04/15"_s << u"2024/04/15"_s << QStringList{u"2024/04/15"_s};
    QTest::newRow("both empty load everything")
        << u""_s << u""_s << QStringList{sample,          u"2024/03/31"_s, u"2024/04/01"_s, u"2024/04/15"_s,
                                         u"2024/04/10"_s, u"2024/04/30"_s, u"2024/05/01"_s, u"2024/05/10"_s};
    QTest::newRow("empty start up to the end")
        << u""_s << u"2024/04/10"_s << QStringList{u"2024/03/31"_s, u"2024/04/01"_s, u"2024/04/10"_s};
    QTest::newRow("end before start") << u"2024/04/30"_s << u"2024/04/01"_s << QStringList();
    QTest::newRow("no zeros compares as text") << u"2024/4/10"_s << u""_s << QStringList{sample};
    QTest::newRow("quote in the start is searched for")
        << u"2024/04/01' or '1'='1"_s << u""_s
        << QStringList{sample, u"2024/04/15"_s, u"2024/04/10"_s, u"2024/04/30"_s, u"2024/05/01"_s, u"2024/05/10"_s};
    QTest::newRow("quote in the end is searched for") << u""_s << u"' or DT <> '"_s << QStringList();
}

void TestPrintPage::returnLoadsTheRangeIntoBothGrids()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, dates);
    WindowHarness h;
    h.seed(Log);
    h.start();
    const QStringList stored = h.storedRows();

    // Either field applies the same range.
    for (const char *field : {"pc1dt1E", "pc1dt2E"}) {
        h.focus("p01dtE"); // all records again
        applyRange(h, start, end, field);
        QCOMPARE(gridDates(h, "dgpc"), dates);
        QCOMPARE(gridDates(h, "dgpa"), dates);
    }
    QCOMPARE(h.modals().texts(), QStringList());
    QCOMPARE(h.storedRows(), stored);
}

void TestPrintPage::entryDateFieldBringsBackAllRecords()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    applyRange(h, QStringLiteral("2024/04/15"), QStringLiteral("2024/04/15"));
    QCOMPARE(gridDates(h, "dgpa"), QStringList{QStringLiteral("2024/04/15")});
    // Switching pages leaves the range loaded.
    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentWidget(h.widget("ats"));
    QCOMPARE(gridDates(h, "dgpa"), QStringList{QStringLiteral("2024/04/15")});
    h.focus("p01dtE");
    QCOMPARE(gridDates(h, "dgpa").size(), Log.size() + 1);
    QCOMPARE(gridDates(h, "dgpc").size(), Log.size() + 1);
}

void TestPrintPage::keyboardRoadOfTheFields()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    showPrintPage(h);
    const QString hint = QStringLiteral("↑↓キーで日付が変わります");
    auto colour = [&h](const char *name) { return h.edit(name)->palette().color(QPalette::Base).name(); };

    h.focus("pc1dt1E");
    QCOMPARE(h.text("a0P"), hint);
    QCOMPARE(colour("pc1dt1E"), Yellow);
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.focusedName(), QStringLiteral("pc1dt2E"));
    QCOMPARE(h.text("a0P"), hint);
    QCOMPARE(colour("pc1dt2E"), Yellow);
    QVERIFY(colour("pc1dt1E") != Yellow);
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.focusedName(), QStringLiteral("pc1prtB"));
    QCOMPARE(h.text("a0P"), QString());
    QVERIFY(colour("pc1dt2E") != Yellow);

    // Escape walks back: button, end, start, tab strip; the grid goes to the end.
    h.keyToFocused(Qt::Key_Escape);
    QCOMPARE(h.focusedName(), QStringLiteral("pc1dt2E"));
    h.keyToFocused(Qt::Key_Escape);
    QCOMPARE(h.focusedName(), QStringLiteral("pc1dt1E"));
    h.keyToFocused(Qt::Key_Escape);
    QCOMPARE(h.focusedName(), QStringLiteral("pc"));
    QCOMPARE(h.text("a0P"), QString());
    h.focus("dgpc");
    h.keyToFocused(Qt::Key_Escape);
    QCOMPARE(h.focusedName(), QStringLiteral("pc1dt2E"));
    QCOMPARE(h.modals().count(), 0);
}

void TestPrintPage::printRunBuildsTheLoadedRowsAndCancelPrintsNothing()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    applyRange(h, QStringLiteral("2024/04/01"), QStringLiteral("2024/04/30"));
    RecordList &list = h.window().recordList();
    list.setCurrentRow(2);
    const QStringList stored = h.storedRows();
    const QStringList loaded = gridDates(h, "dgpa");

    bool maximized = false;
    qreal zoom = 0;
    int previewPages = -1;
    h.modals().push([&](QWidget *modal) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(modal);
        QVERIFY(preview);
        auto *view = preview->findChild<QPrintPreviewWidget *>();
        maximized = preview->windowState().testFlag(Qt::WindowMaximized);
        zoom = view->zoomFactor();
        previewPages = view->pageCount();
        preview->reject();
    });
    h.widget("pc1prtB")->setFocus();
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();

    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    QVERIFY(maximized);
    QCOMPARE(zoom, 1.0);
    QCOMPARE(previewPages, 1);
    // The built report: the rows of the range, in the grid's order.
    QCOMPARE(reportTexts(h, QStringLiteral("frxDBDataset1MEM")),
             (QStringList{u"m2024/04/01"_s, u"m2024/04/15"_s, u"m2024/04/10"_s, u"m2024/04/30"_s}));
    QCOMPARE(reportTexts(h, u"Memo28"_s), QStringList{u"平均"_s});
    QCOMPARE(reportTexts(h, u"Memo15"_s), QStringList{u"123"_s}); // (121+122+123+124)/4 = 122.5

    // A cancelled print writes nothing: not the file the dialog offers, not the log.
    QCOMPARE(QDir(m_home.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(h.storedRows(), stored);
    QCOMPARE(gridDates(h, "dgpa"), loaded);
    QCOMPARE(list.currentRow(), 2);
}

void TestPrintPage::printDialogPrintsOrTellsWhyNot()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    showPrintPage(h);
    auto printTo = [&h](const QString &file) {
        h.modals().clear();
        h.modals().push([](QWidget *preview) { qobject_cast<QDialog *>(preview)->reject(); });
        h.modals().push([file](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(file);
            dialog->accept();
        });
        qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    };

    const QString pdf = h.dir().file(QStringLiteral("printed.pdf"));
    printTo(pdf);
    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.readAll().startsWith("%PDF"));

    const QString nowhere = h.dir().file(QStringLiteral("missing/printed.pdf"));
    printTo(nowhere);
    QCOMPARE(h.modals().count(), 3);
    QCOMPARE(h.modals().texts().at(2),
             QStringLiteral("印刷を開始できませんでした。\nファイル %1 に書き込めません。").arg(nowhere));
}

void TestPrintPage::previewSavesPdf()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    const QString pdf = h.dir().file(QStringLiteral("saved.pdf"));
    QString fileDialog;
    h.modals().push([&](QWidget *modal) {
        // The file dialog opens inside the preview's own loop.
        ModalCatcher inner;
        inner.push([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            fileDialog = files->windowTitle();
            files->selectFile(pdf);
            static_cast<QDialog *>(files)->accept(); // the file dialog takes the selected name
        });
        modal->findChild<QAction *>(QStringLiteral("savePdfAction"))->trigger();
        qobject_cast<QDialog *>(modal)->reject();
    });
    showPrintPage(h);
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();

    QCOMPARE(fileDialog, QStringLiteral("PDFで保存"));
    QFile saved(pdf);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("%PDF"));
    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
}

void TestPrintPage::previewShowsEveryPageOfALongRange()
{
    WindowHarness h;
    QStringList rows;
    for (int cnt = 1; cnt <= 80; ++cnt)
        rows << day(cnt, QDate(2024, 1, 1).addDays(cnt).toString(u"yyyy/MM/dd"_s), u"120"_s);
    h.seed(rows);
    h.start();
    int previewPages = -1;
    h.modals().push([&](QWidget *modal) {
        previewPages = modal->findChild<QPrintPreviewWidget *>()->pageCount();
        qobject_cast<QDialog *>(modal)->reject();
    });
    showPrintPage(h);
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();

    const auto &pages = h.window().printPage().printRun().lastReport().pages;
    QVERIFY(pages.size() > 1);
    QCOMPARE(previewPages, pages.size());
    QCOMPARE(reportTexts(h, u"frxDBDataset1MEM"_s).size(), rows.size() + 1);
}

void TestPrintPage::templateFileIsReadAtEveryClick_data()
{
    QTest::addColumn<QString>("change"); // what replaces the title in the shipped file
    QTest::addColumn<QString>("title"); // empty: no report built
    QTest::addColumn<QString>("message");

    QTest::newRow("edited title") << u"Text=\"月間の血圧\""_s << u"月間の血圧"_s << QString();
    QTest::newRow("unknown field is an expression error")
        << u"Text=\"[frxDBDataset1.&#34;NOPE&#34;]\""_s << QString() << u"NOPE"_s;
    QTest::newRow("broken file") << u"Text=\"<\""_s << QString() << u"bppr.fr3"_s;
}

void TestPrintPage::templateFileIsReadAtEveryClick()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(QString, message);
    WindowHarness h;
    h.start();
    showPrintPage(h);
    auto *button = qobject_cast<QAbstractButton *>(h.widget("pc1prtB"));

    // Without a file the built-in definition prints.
    button->click();
    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    QCOMPARE(reportTexts(h, QStringLiteral("Memo14")), QStringList{QStringLiteral("血圧記録")});

    QFile shipped(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(shipped.readAll());
    QCOMPARE(text.count(QStringLiteral("Text=\"血圧記録\"")), 1);
    text.replace(QStringLiteral("Text=\"血圧記録\""), change);
    QFile edited(QStringLiteral("bppr.fr3"));
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write(text.toUtf8());
    edited.close();

    h.modals().clear();
    button->click();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const QStringList texts = h.modals().texts();
    if (!title.isEmpty()) {
        QCOMPARE(texts, (QStringList{Preview, PrintDialog}));
        QCOMPARE(reportTexts(h, QStringLiteral("Memo14")), QStringList{title});
    } else if (message == QLatin1String("bppr.fr3")) {
        // Told, and nothing shown.
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(message), qPrintable(texts.first()));
    } else {
        // Told once at the end of the build; the preview still follows.
        QCOMPARE(texts.size(), 3);
        QVERIFY2(texts.first().contains(message), qPrintable(texts.first()));
        QCOMPARE(texts.mid(1), (QStringList{Preview, PrintDialog}));
    }

    // The window runs on: the shipped file prints again at the next click.
    QFile::remove(QStringLiteral("bppr.fr3"));
    QVERIFY(QFile::copy(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"), QStringLiteral("bppr.fr3")));
    h.modals().clear();
    button->click();
    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    QCOMPARE(reportTexts(h, QStringLiteral("Memo14")), QStringList{QStringLiteral("血圧記録")});
}

void TestPrintPage::returnThreeTimesPrints()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    showPrintPage(h);
    h.type("pc1dt1E", QStringLiteral("2024/04/30"));
    h.focus("pc1dt1E");
    h.keyToFocused(Qt::Key_Return);
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.focusedName(), QStringLiteral("pc1prtB"));
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    QCOMPARE(reportTexts(h, QStringLiteral("frxDBDataset1MEM")),
             (QStringList{u"記入例"_s, u"m2024/04/30"_s, u"m2024/05/01"_s, QString()}));
}

void TestPrintPage::accessKeyPrintsOnlyOnItsPage()
{
    WindowHarness h;
    h.start();
    QTest::keyClick(&h.window(), Qt::Key_P, Qt::AltModifier);
    QTest::qWait(50);
    QCOMPARE(h.modals().count(), 0);
    showPrintPage(h);
    QTest::keyClick(&h.window(), Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
}

QTEST_MAIN(TestPrintPage)
#include "tst_printpage.moc"
