/*
 * Drives the application's window through a harness and checks the print page: the typed date
 * range, the two grids, the built report, its preview, the print dialog and the PDF files written.
 * A typical test seeds records, starts the window, types a range, presses Return and clicks the
 * print button. That click opens the preview and, once the preview is closed, the print dialog;
 * both are modal, so handlers are pushed before the click, in the order in which the windows will
 * appear. Afterwards the test compares the texts of the caught windows and reads the drawn items
 * of the last report. The tests share one temporary home directory, which must stay free of files
 * for the test of a cancelled print.
 */
#include "WindowHarness.h"

#include "RecordRows.h"
#include "TestPaths.h"
#include "Waits.h"
#include "app/TBPLGF.h"
#include "print/PageView.h"
#include "print/PrintPage.h"
#include "print/ReportPreview.h"
#include "store/RecordList.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// These two are the entries modals().texts() gives for the preview and the print dialog: the class
// name. A message box is listed by its message instead, so one comparison of the list checks which
// windows came, in which order, and what was told.
const QString Preview = QStringLiteral("ReportPreview");
const QString PrintDialog = QStringLiteral("QPrintDialog");
// The name has the form "#ffff00", the same form in which keyboardRoadOfTheFields reads a field's
// base colour, so the two can be compared as strings.
const QString Yellow = QColor(255, 255, 0).name();

// A stored day with its first reading and its memo, the memo naming the day.
QString day(int cnt, const QString &dt, const QString &ka1h)
{
    // For example day(2, "2024/03/31", "120") carries the values KA1H=120 MEM=m2024/03/31. Because
    // the memo repeats the date, the memos found in a report show both which days were printed and
    // in which order.
    return WindowHarness::row(cnt, dt, u"KA1H="_s + ka1h + u" MEM=m"_s + dt);
}

// Days from 2024/01/02 on, one a row, the memo naming the day.
QStringList longLog(int days)
{
    // The offset is the row number itself: row 1 is 2024/01/02, row 100 is 2024/04/10 and row 130
    // is 2024/05/10. The tests that search for a day or expect one in a PDF rely on this count.
    QStringList rows;
    for (int cnt = 1; cnt <= days; ++cnt)
        rows << day(cnt, QDate(2024, 1, 1).addDays(cnt).toString(u"yyyy/MM/dd"_s), u"120"_s);
    return rows;
}

// Gives null for a modal window of another class. A preview that does not become active causes a
// warning and no failure, since press() activates the window again before each key.
ReportPreview *previewOf(QWidget *modal)
{
    auto *preview = qobject_cast<ReportPreview *>(modal);
    if (preview) {
        // Shortcuts go to the active window.
        QApplication::setActiveWindow(preview);
        if (!QTest::qWaitForWindowActive(preview, Waits::Deadline))
            qWarning("the preview is not the active window");
    }
    return preview;
}

// The counter: "n / m", and while pages are built, that building goes on.
QString counter(ReportPreview *preview)
{
    // The label is found by its object name, and the text is trimmed so that padding around it
    // does not matter in the comparisons.
    return preview->findChild<QLabel *>(u"pageCounter"_s)->text().trimmed();
}

// A key as the person presses it in the preview, which is the active window
// then: a window shown earlier may still take the activation back.
void press(ReportPreview *preview, QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QApplication::setActiveWindow(preview);
    // The key arrives as a plain int because the data tables store keys in int columns; the cast
    // turns it back into the enum that keyClick takes.
    QTest::keyClick(target, Qt::Key(key), mods);
}

// Recognised by the wording in the counter alone. If that wording changes, this is false from the
// start and each wait for the end of the build passes at once, so both have to be changed
// together.
bool building(ReportPreview *preview)
{
    return counter(preview).contains(u"作成中"_s);
}

// The argument "-" makes pdftotext write to standard output. When the tool cannot be started the
// result is an empty string, so a caller has to look for expected words first; comparing two
// results alone would also succeed with both empty.
QString pdfText(const QString &file)
{
    QProcess text;
    text.start(u"pdftotext"_s, {file, u"-"_s});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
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

// Qt Test runs the private slots in the order declared here, initTestCase before the others. A
// slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row. Each test makes its own WindowHarness, so records and windows do not carry over from
// one to the next.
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
    void looseRangePrintsItsDays_data();
    void looseRangePrintsItsDays();
    void entryDateFieldBringsBackAllRecords();
    void keyboardRoadOfTheFields();

    void printRunBuildsTheLoadedRowsAndCancelPrintsNothing();
    void printDialogPrintsOrTellsWhyNot();
    void previewSavesPdf();
    void pdfIsProposedWhereThePersonLooks();
    void previewShowsEveryPageOfALongRange();
    void previewCommandsFromButtonsAndKeys_data();
    void previewCommandsFromButtonsAndKeys();
    void findShowsTheNextMatch();
    void savedPdfHasTheTextOfThePrintedFile();
    void closingWhileBuildingStopsAndFreesThePages();
    void cancelledPdfLeavesNoFile();
    void expressionErrorBoxShowsTwentyLinesAndTheCount();
    void templateFileIsReadAtEveryClick_data();
    void templateFileIsReadAtEveryClick();
    void returnThreeTimesPrints();
    void accessKeyPrintsOnlyOnItsPage();

private:
    static void showPrintPage(WindowHarness &h);
    static QStringList reportTexts(WindowHarness &h, const QString &item);
    static void applyRange(WindowHarness &h, const QString &start, const QString &end, const char *field = "pc1dt1E");
    // Collected over two modal windows: title and file come from the save dialog inside the
    // preview, printFile from the print dialog that opens after the preview is closed.
    struct Offered
    {
        QString title; // the PDF save's dialog
        QString file; // what it proposes
        QString printFile; // what the print dialog that follows proposes
    };
    // Saves a PDF from the preview as the file given, or cancels with none,
    // then cancels the print dialog.
    static Offered offeredPdf(WindowHarness &h, const QString &saveAs);

    // Serves as HOME for the whole run. QTemporaryDir removes the directory with its contents when
    // the test object is destroyed.
    QTemporaryDir m_home;
};

void TestPrintPage::initTestCase()
{
    // The print dialog offers a file under the home directory.
    QVERIFY(m_home.isValid());
    // This has to happen before a window is started, as the folders proposed for files are derived
    // from the home directory. It also keeps the tests out of the real home of the person running
    // them.
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void TestPrintPage::showPrintPage(WindowHarness &h)
{
    // Going to the page by its widget and not by a tab index keeps the tests independent of the
    // order of the tabs. The events are processed so that the switch has taken effect before
    // fields are typed into or focused.
    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentWidget(h.widget("cts"));
    QCoreApplication::processEvents();
}

// The texts of one template object on every page of the last report.
QStringList TestPrintPage::reportTexts(WindowHarness &h, const QString &item)
{
    // An object in a data band is drawn once for each record, so its texts come out in printing
    // order, page after page; an object drawn once gives a list of one. With no report built there
    // are no pages, and the list is empty.
    QStringList texts;
    const report::PreparedReport &built = h.window().printPage().printRun().lastReport();
    for (const report::PreparedPage &page : built.pages) {
        for (const report::Item &drawn : page.items) {
            if (built.nameOf(drawn) == item)
                texts << page.textOf(drawn).toString();
        }
    }
    return texts;
}

void TestPrintPage::applyRange(WindowHarness &h, const QString &start, const QString &end, const char *field)
{
    // Both fields are filled before the Return, which is pressed in the field named last. Typing
    // alone loads nothing; the Return applies the range. An empty string leaves that side of the
    // range open.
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

    // The start is the first day of the month before today's, and a plain count of days back would
    // miss it: 30 days before 2024/03/31 is 2024/03/01, still in March, while the expected start
    // is 2024/02/01.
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

    // Qt Test demands that a value streamed into a row has exactly the type of its column, so keys
    // and modifiers go in as int and are cast back where they are used.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("start up is the day before")
        << u"pc1dt1E"_s << u"2024/04/01"_s << int(Qt::Key_Up) << none << u"2024/03/31"_s << u""_s;
    QTest::newRow("start down is the day after")
        << u"pc1dt1E"_s << u"2024/04/30"_s << int(Qt::Key_Down) << none << u"2024/05/01"_s << u""_s;
    // A month step keeps the day where it can. February 2024 has no 31st, so 2024/03/31 goes to
    // its last day, 2024/02/29.
    QTest::newRow("start shift up is a month before")
        << u"pc1dt1E"_s << u"2024/03/31"_s << int(Qt::Key_Up) << shift << u"2024/02/29"_s << u""_s;
    // With nothing to step from, today is taken as the base and the step is still applied:
    // 2024/05/10 and one day down give 2024/05/11.
    QTest::newRow("end from empty starts at today")
        << u"pc1dt2E"_s << u""_s << int(Qt::Key_Down) << none << u"2024/05/11"_s << u""_s;
    QTest::newRow("end is not held at today")
        << u"pc1dt2E"_s << u"2024/05/10"_s << int(Qt::Key_Down) << shift << u"2024/06/10"_s << u""_s;
    // The text is read as a date and written back in the full form, so 2024/5/1 less one day
    // becomes 2024/04/30 across the month boundary.
    QTest::newRow("end without zeros is rewritten")
        << u"pc1dt2E"_s << u"2024/5/1"_s << int(Qt::Key_Up) << none << u"2024/04/30"_s << u""_s;
    // The 30th of February has the right shape but is no date. The field must keep what was typed,
    // so that the person can correct it, and the message is shown once.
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
    // A range is loaded first so that the grid holds less than all records. An arrow key that
    // reloaded the grid would then show up as a difference from this list at the end.
    applyRange(h, QStringLiteral("2024/04/01"), QStringLiteral("2024/04/30"));
    const QStringList loaded = h.gridDates("dgpc");
    const QByteArray latin = field.toLatin1();
    const char *name = latin.constData();

    h.type(name, text);
    h.focus(name);
    h.key(name, key, Qt::KeyboardModifiers(mods));
    QCOMPARE(h.text(name), stepped);
    // An empty message column means that no window may open at all, so the expectation is an empty
    // list and not a list with one empty text.
    QCOMPARE(h.modals().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(h.gridDates("dgpc"), loaded);
}

void TestPrintPage::returnLoadsTheRangeIntoBothGrids_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("told"); // at each Return; empty when nothing is

    const QString none = QStringLiteral("この範囲に記録がありません");
    // The sample record carries no date, so no range takes it.
    QTest::newRow("start without end goes up to the last date")
        << u"2024/04/01"_s << u""_s << QStringList{u"2024/04/01"_s, u"2024/04/10"_s, u"2024/04/15"_s,
                                                   u"2024/04/30"_s, u"2024/05/01"_s, u"2024/05/10"_s}
        << u""_s;
    // The 10th was stored after the 15th, so this list fails both when a bound is left out and
    // when the rows come in the order of entry.
    QTest::newRow("both bounds inclusive, date order")
        << u"2024/04/01"_s << u"2024/04/30"_s
        << QStringList{u"2024/04/01"_s, u"2024/04/10"_s, u"2024/04/15"_s, u"2024/04/30"_s} << u""_s;
    QTest::newRow("start equal to end") << u"2024/04/15"_s << u"2024/04/15"_s << QStringList{u"2024/04/15"_s} << u""_s;
    QTest::newRow("both empty load every date")
        << u""_s << u""_s << QStringList{u"2024/03/31"_s, u"2024/04/01"_s, u"2024/04/10"_s, u"2024/04/15"_s,
                                         u"2024/04/30"_s, u"2024/05/01"_s, u"2024/05/10"_s}
        << u""_s;
    QTest::newRow("empty start up to the end")
        << u""_s << u"2024/04/10"_s << QStringList{u"2024/03/31"_s, u"2024/04/01"_s, u"2024/04/10"_s} << u""_s;
    // A reversed range is not swapped: it matches nothing, and the grids become empty with the
    // same message as for a range without records.
    QTest::newRow("end before start") << u"2024/04/30"_s << u"2024/04/01"_s << QStringList() << none;
    QTest::newRow("range without a record") << u"2023/1/1"_s << u"2023/1/31"_s << QStringList() << none;
    QTest::newRow("no zeros reads as a date")
        << u"2024/4/10"_s << u""_s
        << QStringList{u"2024/04/10"_s, u"2024/04/15"_s, u"2024/04/30"_s, u"2024/05/01"_s, u"2024/05/10"_s} << u""_s;
    // Full-width digits and middle dots, as an input method leaves them, must be read as
    // 2024/04/15. Compared as plain text they would sort after the ASCII dates, and the days after
    // the 15th would be loaded too.
    QTest::newRow("input method end leaves later days out")
        << u"2024/04/01"_s << u"２０２４・０４・１５"_s
        << QStringList{u"2024/04/01"_s, u"2024/04/10"_s, u"2024/04/15"_s} << u""_s;
    // The end is wrapped in an ideographic space (U+3000) and ordinary spaces, which have to be
    // dropped before the date is read.
    QTest::newRow("kanji start, spaces around the end")
        << u"2024年4月30日"_s << u"\u3000 2024-5-1 "_s << QStringList{u"2024/04/30"_s, u"2024/05/01"_s} << u""_s;
    // The list stays as the entry date field loaded it.
    const QStringList all{u"記入例"_s,     u"2024/03/31"_s, u"2024/04/01"_s, u"2024/04/10"_s,
                          u"2024/04/15"_s, u"2024/04/30"_s, u"2024/05/01"_s, u"2024/05/10"_s};
    // Text with quotes is refused like other text that is no date: the message repeats it
    // unchanged, and the grids keep the rows they had, which here are all records with the sample
    // first.
    QTest::newRow("quote in the start is no date")
        << u"2024/04/01' or '1'='1"_s << u""_s << all << u"日付を確認してください: 2024/04/01' or '1'='1"_s;
    QTest::newRow("quote in the end is no date")
        << u""_s << u"' or DT <> '"_s << all << u"日付を確認してください: ' or DT <> '"_s;
}

void TestPrintPage::returnLoadsTheRangeIntoBothGrids()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, dates);
    QFETCH(QString, told);
    WindowHarness h;
    h.seed(Log);
    h.start();
    const QStringList stored = h.storedRows();

    // Either field applies the same range.
    for (const char *field : {"pc1dt1E", "pc1dt2E"}) {
        // Without this the second round would start from the range loaded by the first and prove
        // nothing about the second field. The rows with a refused date also need it, as they
        // expect the full list to remain.
        h.focus("p01dtE"); // all records again
        applyRange(h, start, end, field);
        QCOMPARE(h.gridDates("dgpc"), dates);
        QCOMPARE(h.gridDates("dgpa"), dates);
    }
    // The message is expected twice because the loop presses Return once in each of the two
    // fields. Loading a range must also leave the stored records as they were, which the next
    // check compares.
    QCOMPARE(h.modals().texts(), (told.isEmpty() ? QStringList() : QStringList{told, told}));
    QCOMPARE(h.storedRows(), stored);
}

// However the range was typed, the report prints the days within it in date
// order; a range without a dated record prints nothing and says so.
void TestPrintPage::looseRangePrintsItsDays_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("printed"); // the memos; none when nothing prints

    QTest::newRow("march without zeros") << u"2025/3/1"_s << u"2025/3/31"_s
                                         << QStringList{u"m2025/03/01"_s, u"m2025/03/15"_s, u"m2025/03/31"_s};
    // The end of 2026/12/10 lets that day in and keeps out both the record of 2026/12/11 and
    // today's, 2026/12/17. An end that was misread as open would add their memos to the list.
    QTest::newRow("input method end") << u"2025/3/1"_s << u"２０２６・１２・１０"_s
                                      << QStringList{u"m2025/03/01"_s, u"m2025/03/15"_s, u"m2025/03/31"_s,
                                                     u"m2025/04/01"_s, u"m2026/12/10"_s};
    QTest::newRow("kanji and hyphens") << u"2025年3月1日"_s << u"2025-3-15"_s
                                       << QStringList{u"m2025/03/01"_s, u"m2025/03/15"_s};
    QTest::newRow("no dated record") << u"2025/5/1"_s << u"2025/5/31"_s << QStringList();
}

void TestPrintPage::looseRangePrintsItsDays()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, printed);
    // Today lies after the last seeded day, so the record added by the start stays outside the
    // ranges of the table and puts no empty memo into the printed lists.
    WindowHarness h(QDate(2026, 12, 17));
    // The 31st of March was entered before the 15th.
    h.seed({RecordRows::sample, day(2, u"2025/02/28"_s, u"120"_s), day(3, u"2025/03/01"_s, u"121"_s),
            day(4, u"2025/03/31"_s, u"122"_s), day(5, u"2025/03/15"_s, u"123"_s), day(6, u"2025/04/01"_s, u"124"_s),
            day(7, u"2026/12/10"_s, u"125"_s), day(8, u"2026/12/11"_s, u"126"_s)});
    h.start();
    applyRange(h, start, end);
    const QString none = QStringLiteral("この範囲に記録がありません");
    QCOMPARE(h.modals().texts(), printed.isEmpty() ? QStringList{none} : QStringList());
    // The Return has already told about an empty range. Clearing here makes sure that the later
    // comparison sees only what the click on the print button opens.
    h.modals().clear();

    // One handler serves both outcomes of the click, with and without something to print, so it
    // casts to plain QDialog and not to the preview class.
    h.modals().push([](QWidget *modal) {
        if (auto *preview = qobject_cast<QDialog *>(modal))
            preview->reject();
    });
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Waits::Deadline);
    if (printed.isEmpty()) {
        // Neither preview nor print dialog: nothing to print or save as PDF.
        QCOMPARE(h.modals().texts(), QStringList{none});
        // The test must see that no report was kept, besides the missing windows, because a
        // leftover report would still hold pages.
        QVERIFY(h.window().printPage().printRun().lastReport().pages.isEmpty());
        return;
    }
    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    QCOMPARE(reportTexts(h, QStringLiteral("frxDBDataset1MEM")), printed);
}

void TestPrintPage::entryDateFieldBringsBackAllRecords()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    applyRange(h, QStringLiteral("2024/04/15"), QStringLiteral("2024/04/15"));
    QCOMPARE(h.gridDates("dgpa"), QStringList{QStringLiteral("2024/04/15")});
    // Switching pages leaves the range loaded.
    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentWidget(h.widget("ats"));
    QCOMPARE(h.gridDates("dgpa"), QStringList{QStringLiteral("2024/04/15")});
    h.focus("p01dtE");
    // Log has seven entries, the sample and six days; the record for today added by the start
    // makes eight.
    QCOMPARE(h.gridDates("dgpa").size(), Log.size() + 1);
    QCOMPARE(h.gridDates("dgpc").size(), Log.size() + 1);
}

void TestPrintPage::keyboardRoadOfTheFields()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    // The fields still hold the default range, 2024/04/01 with no end. Records exist from that day
    // on, so the Returns below load them without a message, and the count of windows at the end
    // can be zero.
    showPrintPage(h);
    const QString hint = QStringLiteral("↑↓キーで日付が変わります");
    auto colour = [&h](const char *name) { return h.edit(name)->palette().color(QPalette::Base).name(); };

    h.focus("pc1dt1E");
    QCOMPARE(h.text("a0P"), hint);
    QCOMPARE(colour("pc1dt1E"), Yellow);
    // Keys go to whichever widget has the focus, not to a named one. A step that moved the focus
    // wrongly therefore makes the following steps fail as well.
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
    // A row other than the first is made current so that a print run which walks through the list
    // and does not come back to its place is noticed at the end.
    list.setCurrentRow(2);
    const QStringList stored = h.storedRows();
    const QStringList loaded = h.gridDates("dgpa");

    // The values are taken inside the handler, while the preview is open, and compared after the
    // click has returned. A failing QVERIFY in a handler leaves only that handler. The starting
    // values cannot pass the comparisons, so a handler that never ran is noticed too.
    bool maximized = false;
    qreal zoom = 0;
    int previewPages = -1;
    h.modals().push([&](QWidget *modal) {
        auto *preview = previewOf(modal);
        QVERIFY(preview);
        maximized = preview->windowState().testFlag(Qt::WindowMaximized);
        zoom = preview->view()->zoom();
        previewPages = preview->view()->pageCount();
        preview->reject();
    });
    h.widget("pc1prtB")->setFocus();
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();

    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    QVERIFY(maximized);
    QCOMPARE(zoom, 1.0);
    QCOMPARE(previewPages, 1);
    // The built report: the rows of the range, in the grid's date order.
    QCOMPARE(reportTexts(h, QStringLiteral("frxDBDataset1MEM")),
             (QStringList{u"m2024/04/01"_s, u"m2024/04/10"_s, u"m2024/04/15"_s, u"m2024/04/30"_s}));
    QCOMPARE(reportTexts(h, u"Memo28"_s), QStringList{u"平均"_s});
    // The half is rounded up to 123. Rounding a half to the even neighbour would give 122, so the
    // four readings also fix the way of rounding.
    QCOMPARE(reportTexts(h, u"Memo15"_s), QStringList{u"123"_s}); // (121+122+123+124)/4 = 122.5

    // A cancelled print writes nothing: not the file the dialog offers, not the log.
    QCOMPARE(QDir(m_home.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(h.storedRows(), stored);
    QCOMPARE(h.gridDates("dgpa"), loaded);
    QCOMPARE(list.currentRow(), 2);
}

void TestPrintPage::printDialogPrintsOrTellsWhyNot()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    showPrintPage(h);
    // Prints once to the given file. The handlers are used in the order pushed: the first closes
    // the preview, the second puts the path into the print dialog's file name field, found by its
    // object name, and accepts.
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
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Waits::Deadline);
    };

    const QString pdf = h.dir().file(QStringLiteral("printed.pdf"));
    printTo(pdf);
    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.readAll().startsWith("%PDF"));

    // The folder "missing" is never created, so opening the file for writing fails after the
    // dialog has been accepted.
    const QString nowhere = h.dir().file(QStringLiteral("missing/printed.pdf"));
    printTo(nowhere);
    // Told with the path and the system's reason; nothing left behind.
    QCOMPARE(h.modals().count(), 3);
    const QString told = h.modals().texts().at(2);
    QVERIFY2(told.startsWith(nowhere + QStringLiteral(": 書き込み用に開けません\n")), qPrintable(told));
    // Everything after the first line break is the reason given by the system. Its wording differs
    // between systems, so only its presence is checked.
    QVERIFY2(told.section(QLatin1Char('\n'), 1).size() > 0, qPrintable(told));
    QVERIFY(!QFile::exists(nowhere));
}

void TestPrintPage::previewSavesPdf()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    const QString pdf = h.dir().file(QStringLiteral("saved.pdf"));
    QString fileDialog;
    QString offered;
    QStringList insideTexts;
    h.modals().push([&](QWidget *modal) {
        // The file dialog opens inside the preview's own loop.
        ModalCatcher inner;
        // The inner catcher has to exist before the action is triggered and stay alive until the
        // file dialog is closed. The outer one is still busy with this handler for the preview.
        inner.push([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            fileDialog = files->windowTitle();
            offered = files->selectedFiles().value(0);
            WindowHarness::chooseFile(files, pdf);
            // QFileDialog declares its own accept as protected. Called through QDialog it is
            // public, and being virtual it still runs the version of the file dialog.
            static_cast<QDialog *>(files)->accept(); // the file dialog takes the selected name
        });
        modal->findChild<QAction *>(QStringLiteral("savePdfAction"))->trigger();
        insideTexts = inner.texts();
        qobject_cast<QDialog *>(modal)->reject();
    });
    showPrintPage(h);
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();

    QVERIFY2(fileDialog.startsWith(QStringLiteral("PDFで保存")), qPrintable(fileDialog));
    QVERIFY2(offered.endsWith(QStringLiteral("/血圧記録_2024-05-10.pdf")), qPrintable(offered));
    QFile saved(pdf);
    // The texts caught inside the preview serve as the failure message: if the save showed an
    // error box, its words appear in the test log.
    QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(insideTexts.join(u'|')));
    QVERIFY(saved.readAll().startsWith("%PDF"));
    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
}

TestPrintPage::Offered TestPrintPage::offeredPdf(WindowHarness &h, const QString &saveAs)
{
    // Both handlers write into this local by reference. That works because the click returns only
    // after the preview and the print dialog have been closed, so the result is complete when it
    // is returned.
    Offered offered;
    h.modals().clear();
    h.modals().push([&](QWidget *modal) {
        ModalCatcher inner;
        inner.push([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            offered.title = files->windowTitle();
            offered.file = files->selectedFiles().value(0);
            // An empty path stands for a person who cancels. The proposal has been read by then,
            // so title and file are filled in either case.
            if (saveAs.isEmpty()) {
                files->reject();
                return;
            }
            WindowHarness::chooseFile(files, saveAs);
            static_cast<QDialog *>(files)->accept();
        });
        modal->findChild<QAction *>(QStringLiteral("savePdfAction"))->trigger();
        qobject_cast<QDialog *>(modal)->reject();
    });
    h.modals().push([&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        QVERIFY(dialog);
        offered.printFile = dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->text();
        dialog->reject();
    });
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();
    return offered;
}

// The documents folder, or the home folder with the reason when it is
// missing; then the folder last written to, while it is there. The name
// says what and when.
void TestPrintPage::pdfIsProposedWhereThePersonLooks()
{
    WindowHarness h;
    h.seed(Log);
    h.start();
    showPrintPage(h);
    const QString name = QStringLiteral("/血圧記録_2024-05-10.pdf");
    const QString home = m_home.path();
    const QString documents = home + QStringLiteral("/Documents");

    const QString chosen = h.dir().file(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(chosen));
    // The first save starts without a documents folder under the test's home, so the home folder
    // is proposed and the title names the folder that was looked for.
    Offered offered = offeredPdf(h, chosen + QStringLiteral("/mine.pdf"));
    QCOMPARE(offered.title,
             QStringLiteral("PDFで保存 — 文書フォルダ %1 が無いため、ホームフォルダを開きます").arg(documents));
    QCOMPARE(offered.file, home + name);
    QVERIFY(QFile::exists(chosen + QStringLiteral("/mine.pdf")));
    // The print to a file that follows proposes the folder just used.
    QCOMPARE(offered.printFile, chosen + name);

    // Nothing is saved in this call. It shows that the folder of the last save is proposed, and
    // that the reason has gone from the title.
    offered = offeredPdf(h, QString());
    QCOMPARE(offered.title, QStringLiteral("PDFで保存"));
    QCOMPARE(offered.file, chosen + name);

    // The folder gone, the documents folder is there.
    QVERIFY(QDir(chosen).removeRecursively());
    QVERIFY(QDir().mkpath(documents));
    offered = offeredPdf(h, QString());
    // Removed before the comparisons, so that a failing one does not leave the folder in the
    // shared home directory, where this test expects none at its start.
    QVERIFY(QDir(documents).removeRecursively());
    QCOMPARE(offered.title, QStringLiteral("PDFで保存"));
    QCOMPARE(offered.file, documents + name);
    QCOMPARE(offered.printFile, documents + name);
}

void TestPrintPage::previewShowsEveryPageOfALongRange()
{
    WindowHarness h;
    // Longer than the grids list at first: the report prints every day, and
    // averages them all. The oldest 200 days read 100, the others 130.
    QStringList rows;
    QStringList memos;
    for (int cnt = 1; cnt <= 700; ++cnt) {
        const QString date = QDate(2024, 1, 1).addDays(cnt).toString(u"yyyy/MM/dd"_s);
        // Two different readings make the average depend on the older part: if only the newest 500
        // days were read, it would be 130 and not 121.
        rows << day(cnt, date, cnt <= 200 ? u"100"_s : u"130"_s);
        memos << u"m"_s + date;
    }
    h.seed(rows);
    h.start();
    // A condition for the rest of the test: the log must be longer than what the grids list at
    // first. If that length is raised above 700, more days are needed here.
    QVERIFY(h.window().recordList().hasOlder());
    int previewPages = -1;
    h.modals().push([&](QWidget *modal) {
        auto *preview = previewOf(modal);
        QTRY_VERIFY_WITH_TIMEOUT(!building(preview), Waits::Deadline);
        previewPages = preview->view()->pageCount();
        // Once the build has ended the counter holds nothing but page and total. Until then it
        // carries the note that building goes on, and the total may still grow.
        QCOMPARE(counter(preview), QStringLiteral("1 / %1").arg(previewPages));
        preview->reject();
    });
    showPrintPage(h);
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();

    const auto &pages = h.window().printPage().printRun().lastReport().pages;
    QVERIFY(pages.size() > 1);
    QCOMPARE(previewPages, pages.size());
    // No empty memo is expected for today, since the log runs from 2024/01/02 to 2025/12/01 and
    // already has a record for 2024/05/10. The default range in the fields does not limit the
    // report either, because no Return was pressed.
    QCOMPARE(reportTexts(h, u"frxDBDataset1MEM"_s), memos);
    // (200 × 100 + 500 × 130) / 700 = 121.4
    QCOMPARE(reportTexts(h, u"Memo15"_s), QStringList{u"121"_s});
    // The older days were read for the report, not listed in the grids.
    QVERIFY(h.window().recordList().hasOlder());
}

void TestPrintPage::templateFileIsReadAtEveryClick_data()
{
    QTest::addColumn<QString>("change"); // what replaces the title in the shipped file
    QTest::addColumn<QString>("title"); // empty: no report built
    QTest::addColumn<QString>("message");

    QTest::newRow("edited title") << u"Text=\"月間の血圧\""_s << u"月間の血圧"_s << QString();
    // The sequence &#34; is a double quote written for XML, so the expression names the field
    // "NOPE". The file stays well formed and the error appears only when the expression is
    // evaluated.
    QTest::newRow("unknown field is an expression error")
        << u"Text=\"[frxDBDataset1.&#34;NOPE&#34;]\""_s << QString() << u"NOPE"_s;
    // A bare "<" is not allowed inside an XML attribute value, so the file cannot be parsed. The
    // message is then expected to contain the file name.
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
    // The title must occur exactly once. If the shipped file changes its wording, the test stops
    // here and does not go on to print an unchanged template.
    QCOMPARE(text.count(QStringLiteral("Text=\"血圧記録\"")), 1);
    text.replace(QStringLiteral("Text=\"血圧記録\""), change);
    QFile edited(QStringLiteral("bppr.fr3"));
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write(text.toUtf8());
    // Closing flushes the text to disk. The click that follows reads the file anew and must find
    // all of it.
    edited.close();

    h.modals().clear();
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Waits::Deadline);
    const QStringList texts = h.modals().texts();
    // Three outcomes are told apart: a changed title prints normally, an unreadable file gives one
    // message and nothing else, and a faulty expression gives its message followed by preview and
    // print dialog.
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
    // The first Return goes from start to end, the second from end to the button, and the third
    // presses the button. The range is already applied by the Returns in the fields.
    h.keyToFocused(Qt::Key_Return);
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.focusedName(), QStringLiteral("pc1prtB"));
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    // The last, empty memo belongs to the record the start adds for today, 2024/05/10, which the
    // open end lets in.
    QCOMPARE(reportTexts(h, QStringLiteral("frxDBDataset1MEM")),
             (QStringList{u"m2024/04/30"_s, u"m2024/05/01"_s, QString()}));
}

void TestPrintPage::accessKeyPrintsOnlyOnItsPage()
{
    WindowHarness h;
    h.start();
    QTest::keyClick(&h.window(), Qt::Key_P, Qt::AltModifier);
    // The click of an access key comes with a delay. Counting the windows at once would find none
    // even if the key did work on this page, so the test waits until that time has passed.
    QVERIFY(Waits::pastAccessKeyClick());
    QCOMPARE(h.modals().count(), 0);
    showPrintPage(h);
    QTest::keyClick(&h.window(), Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().texts(), (QStringList{Preview, PrintDialog}), Waits::Deadline);
}

void TestPrintPage::previewCommandsFromButtonsAndKeys_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("from"); // the page shown first
    QTest::addColumn<int>("page"); // the page shown after, -1 the last
    QTest::addColumn<QString>("zoom"); // "" unchanged, or the zoom after

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    // Pages in the table count from 0, while the page number field and the counter count from 1:
    // page 3 here is shown as "4 / 6". On six pages the last one, written as -1, is page 5.
    QTest::newRow("first page") << u"firstPageAction"_s << int(Qt::Key_Home) << ctrl << 3 << 0 << u""_s;
    QTest::newRow("previous page") << u"previousPageAction"_s << int(Qt::Key_PageUp) << none << 3 << 2 << u""_s;
    QTest::newRow("previous page stays on the first")
        << u"previousPageAction"_s << int(Qt::Key_PageUp) << none << 0 << 0 << u""_s;
    QTest::newRow("next page") << u"nextPageAction"_s << int(Qt::Key_PageDown) << none << 3 << 4 << u""_s;
    QTest::newRow("next page stays on the last")
        << u"nextPageAction"_s << int(Qt::Key_PageDown) << none << 5 << 5 << u""_s;
    QTest::newRow("last page") << u"lastPageAction"_s << int(Qt::Key_End) << ctrl << 0 << -1 << u""_s;
    // One zoom step is a factor of 1.25 from 100 %: up gives 125 %, down gives 1 / 1.25 = 80 %.
    QTest::newRow("zoom in") << u"zoomInAction"_s << int(Qt::Key_Plus) << ctrl << 2 << 2 << u"125%"_s;
    QTest::newRow("zoom out") << u"zoomOutAction"_s << int(Qt::Key_Minus) << ctrl << 2 << 2 << u"80%"_s;
    QTest::newRow("whole page") << u"wholePageAction"_s << int(Qt::Key_1) << ctrl << 2 << 2 << u"whole"_s;
    QTest::newRow("page width") << u"pageWidthAction"_s << int(Qt::Key_2) << ctrl << 2 << 2 << u"width"_s;
    QTest::newRow("100 % after zooming in") << u"actualSizeAction"_s << int(Qt::Key_0) << ctrl << 2 << 2 << u"100%"_s;
}

// Each command from its toolbar button and from its key, on six pages.
void TestPrintPage::previewCommandsFromButtonsAndKeys()
{
    QFETCH(QString, action);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, from);
    QFETCH(int, page);
    QFETCH(QString, zoom);
    WindowHarness h;
    h.seed(longLog(200));
    h.start();
    showPrintPage(h);
    // Both rounds open a new preview in the same window, the first using the toolbar button and
    // the second the key. A command has to have the same effect in both.
    for (const bool byKey : {false, true}) {
        h.modals().clear();
        h.modals().push([&](QWidget *modal) {
            ReportPreview *preview = previewOf(modal);
            QVERIFY(preview);
            QTRY_VERIFY_WITH_TIMEOUT(!building(preview), Waits::Deadline);
            PageView *view = preview->view();
            // The expected pages and counters below are written for six pages, so a change of the
            // layout that alters this number is reported here first.
            QCOMPARE(view->pageCount(), 6);
            auto *number = preview->findChild<QSpinBox *>(u"pageNumberBox"_s);
            number->setValue(from + 1); // the page number field takes you there
            QCOMPARE(view->currentPage(), from);
            QCOMPARE(counter(preview), QStringLiteral("%1 / 6").arg(from + 1));
            // From 100 % the command would have nothing to do, and the row would pass even if it
            // did not work. One step in gives it something to undo.
            if (zoom == u"100%"_s)
                view->zoomIn();

            auto *command = preview->findChild<QAction *>(action);
            QVERIFY(command);
            QVERIFY(command->toolTip().contains(command->shortcut().toString(QKeySequence::NativeText)));
            if (byKey) {
                press(preview, view, key, Qt::KeyboardModifiers(mods));
            } else {
                QToolButton *button = nullptr;
                // The command may sit in one of several toolbars. widgetForAction gives null for a
                // bar without it, so the search goes on until a button is found.
                for (QToolBar *bar : preview->findChildren<QToolBar *>()) {
                    if (!button)
                        button = qobject_cast<QToolButton *>(bar->widgetForAction(command));
                }
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
            }
            const int expected = page < 0 ? 5 : page;
            QCOMPARE(view->currentPage(), expected);
            QCOMPARE(counter(preview), QStringLiteral("%1 / 6").arg(expected + 1));
            // Pixels for one millimetre of paper at the current zoom: at 96 dpi and 100 % this is
            // 96 / 25.4 = 3.78, so a page height of 297 mm takes about 1122 pixels.
            const qreal perMm = view->logicalDpiX() / 25.4 * view->zoom();
            const QSize room = view->viewport()->size();
            if (zoom == u"whole"_s) {
                QVERIFY(view->zoom() < 1);
                QVERIFY(297 * perMm <= room.height() && 210 * perMm <= room.width());
            } else if (zoom == u"width"_s) {
                // The page width of 210 mm has to fit, and at most 20 mm may be left over. The
                // lower limit keeps a zoom that is far too small from passing as page width.
                QVERIFY(210 * perMm <= room.width() && 230 * perMm >= room.width());
            } else if (!zoom.isEmpty()) {
                QCOMPARE(preview->findChild<QLabel *>(u"zoomLabel"_s)->text().trimmed(), zoom);
            } else {
                QCOMPARE(view->zoom(), 1.0);
            }
            press(preview, view, Qt::Key_Escape);
        });
        qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Waits::Deadline);
        // Escape closed the preview; the print dialog followed.
        QCOMPARE(h.modals().texts(), (QStringList{Preview, PrintDialog}));
    }
}

void TestPrintPage::findShowsTheNextMatch()
{
    WindowHarness h;
    h.seed(longLog(200));
    h.start();
    showPrintPage(h);
    QList<int> pages;
    QString notFound;
    h.modals().push([&](QWidget *modal) {
        ReportPreview *preview = previewOf(modal);
        QTRY_VERIFY_WITH_TIMEOUT(!building(preview), Waits::Deadline);
        PageView *view = preview->view();
        auto *field = preview->findChild<QLineEdit *>(u"findField"_s);
        press(preview, view, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), field);
        // Days 2024/04/1x are rows 100 to 109, over the third and fourth
        // pages.
        QTest::keyClicks(field, u"m2024/04/1"_s);
        press(preview, field, Qt::Key_Return);
        // The first entry comes from Return and the next ten from F3. Ten days match, 2024/04/10
        // to 2024/04/19, so the eleventh entry is the first match again.
        pages << view->currentPage();
        for (int i = 0; i < 10; ++i) {
            press(preview, field, Qt::Key_F3);
            pages << view->currentPage();
        }
        field->setText(u"どこにもない"_s);
        press(preview, field, Qt::Key_Return);
        notFound = preview->findChild<QLabel *>(u"findStatus"_s)->text().trimmed();
        preview->reject();
    });
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();

    // Every match in turn, then round to the first.
    QCOMPARE(pages.size(), 11);
    QCOMPARE(pages.first(), pages.last());
    // The last entry is left out because the search has gone round by then and jumps back to an
    // earlier page. Equal neighbours are fine, as several matches lie on one page.
    QVERIFY(std::is_sorted(pages.begin(), pages.end() - 1));
    QVERIFY(pages.first() >= 2 && pages.at(9) <= 4);
    QCOMPARE(notFound, u"見つかりません"_s);
}

void TestPrintPage::savedPdfHasTheTextOfThePrintedFile()
{
    WindowHarness h;
    h.seed(longLog(50));
    h.start();
    showPrintPage(h);
    const QString saved = h.dir().file(u"saved.pdf"_s);
    const QString printed = h.dir().file(u"printed.pdf"_s);
    h.modals().push([&](QWidget *modal) {
        ReportPreview *preview = previewOf(modal);
        QTRY_VERIFY_WITH_TIMEOUT(!building(preview), Waits::Deadline);
        ModalCatcher inner;
        inner.push([&](QWidget *dialog) {
            WindowHarness::chooseFile(dialog, saved);
            qobject_cast<QDialog *>(dialog)->accept();
        });
        press(preview, preview->view(), Qt::Key_S, Qt::ControlModifier);
        // The preview is closed only when the file exists. The key press alone does not tell that
        // the save has finished.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), Waits::Deadline);
        preview->reject();
    });
    h.modals().push([&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(u"filename"_s)->setText(printed);
        dialog->accept();
    });
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Waits::Deadline);

    const QString text = pdfText(saved);
    // The 19th of February is row 49, the last but one of the seeded days. Finding it and the
    // average shows that the text goes down to the end of the report, and that pdftotext gave some
    // text at all, before the two files are compared.
    QVERIFY2(text.contains(u"m2024/02/19"_s) && text.contains(u"平均"_s), qPrintable(text));
    QCOMPARE(pdfText(printed), text);
    // Only the two files: no temporary file is left beside them.
    QCOMPARE(QDir(h.dir().path()).entryList({u"*.pdf*"_s}, QDir::Files | QDir::Hidden),
             (QStringList{u"printed.pdf"_s, u"saved.pdf"_s}));
}

void TestPrintPage::closingWhileBuildingStopsAndFreesThePages()
{
    WindowHarness h;
    // The log must be so long that building is still going on when the preview opens. With too few
    // days it would end first, and the check of wasBuilding would fail.
    h.seed(longLog(20000));
    h.start();
    showPrintPage(h);
    bool wasBuilding = false;
    int shown = 0;
    // A QPointer becomes null by itself when the object is destroyed, so it can be asked after the
    // preview is gone, where a plain pointer would dangle.
    QPointer<ReportPreview> shownPreview;
    h.modals().push([&](QWidget *modal) {
        ReportPreview *preview = previewOf(modal);
        shownPreview = preview;
        // The preview is there with its first pages while the rest are built.
        wasBuilding = building(preview);
        shown = preview->view()->pageCount();
        press(preview, preview->view(), Qt::Key_Escape);
    });
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();

    QVERIFY(wasBuilding);
    QVERIFY(shown >= 1);
    // Not whole: no print dialog, and the pages are gone.
    QCOMPARE(h.modals().texts(), QStringList{Preview});
    QVERIFY(h.window().printPage().printRun().lastReport().pages.isEmpty());
    // Nothing builds on: the preview that built them is gone.
    QTRY_VERIFY_WITH_TIMEOUT(shownPreview.isNull(), Waits::Deadline);
    // After the preview is destroyed the remaining events are let through, and the pages are
    // looked at once more, so that a build step still waiting would be noticed.
    QVERIFY(h.modals().settle());
    QVERIFY(h.window().printPage().printRun().lastReport().pages.isEmpty());
}

void TestPrintPage::cancelledPdfLeavesNoFile()
{
    WindowHarness h;
    h.seed(longLog(20000));
    h.start();
    showPrintPage(h);
    const QString pdf = h.dir().file(u"long.pdf"_s);
    QStringList inside;
    h.modals().push([&](QWidget *modal) {
        ReportPreview *preview = previewOf(modal);
        // All 20000 days have to be built before the save is tried, which takes longer than the
        // other waits, so this one has a limit of its own: 60000 ms, one minute.
        QTRY_VERIFY_WITH_TIMEOUT(!building(preview), 60000);
        ModalCatcher inner;
        inner.push([&](QWidget *dialog) {
            WindowHarness::chooseFile(dialog, pdf);
            qobject_cast<QDialog *>(dialog)->accept();
        });
        // The progress window that follows is closed, which cancels.
        preview->findChild<QAction *>(u"savePdfAction"_s)->trigger();
        inside = inner.texts();
        preview->reject();
    });
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();

    QCOMPARE(inside.value(0), u"QFileDialog"_s);
    // The progress window may be caught by the inner catcher or by the outer one, so both lists
    // are searched. Without this check the test would also pass if the save had never begun.
    QVERIFY(QStringList(inside + h.modals().texts()).contains(u"QProgressDialog"_s));
    // Hidden files are included and the names are filtered by a part of the chosen one, so neither
    // a half written PDF nor a temporary file named after it goes unnoticed.
    const QStringList left = QDir(h.dir().path()).entryList(QDir::Files | QDir::Hidden).filter(u"long"_s);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void TestPrintPage::expressionErrorBoxShowsTwentyLinesAndTheCount()
{
    WindowHarness h;
    h.start();
    showPrintPage(h);
    QFile shipped(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(shipped.readAll());
    QString bad;
    // The marker %1 stands twice in the element and arg replaces both, so the object Bad7 asks for
    // the field NOPE7 and a line in the message can be traced to its object.
    for (int i = 0; i < 300; ++i)
        bad +=
            QStringLiteral(
                "<TfrxMemoView Name=\"Bad%1\" Width=\"10\" Height=\"10\" Text=\"[frxDBDataset1.&#34;NOPE%1&#34;]\"/>")
                .arg(i);
    // The match runs to the end of the title's element. The new elements are put after it, as its
    // neighbours; inserted right behind the Text attribute they would land inside a tag and break
    // the file.
    const QString title = QStringLiteral("Text=\"血圧記録\" VAlign=\"vaBottom\"/>");
    QCOMPARE(text.count(title), 1);
    text.replace(title, title + bad);
    QFile edited(QStringLiteral("bppr.fr3"));
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write(text.toUtf8());
    edited.close();

    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Waits::Deadline);
    const QStringList texts = h.modals().texts();
    QCOMPARE(texts.size(), 3);
    const QStringList lines = texts.first().split(QLatin1Char('\n'));
    // One heading, twenty errors and the closing count make 22 lines. The errors stand at index 1
    // to 20, Bad0 to Bad19, and 300 - 20 = 280 are left for the last line.
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines.first(), u"帳票の式に誤りがあります。"_s);
    QVERIFY2(lines.at(1).startsWith(u"Bad0: 不明なフィールド \"NOPE0\""_s), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(20).startsWith(u"Bad19: "_s), qPrintable(lines.at(20)));
    QCOMPARE(lines.last(), u"ほか 280 件"_s);
    QCOMPARE(texts.mid(1), (QStringList{Preview, PrintDialog}));
}

// Makes the main function with a QApplication, which the widgets need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPrintPage)
#include "tst_printpage.moc"
