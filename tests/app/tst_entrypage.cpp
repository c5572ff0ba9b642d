/*
 * Drives the application window through WindowHarness: rows are seeded, the window starts, text
 * and keys go in, and then the stored rows, the page, the mode label, the focus and the message
 * boxes are compared. Rows are strings with parts split by "|", number first and memo last, so the
 * store and the page can be compared as text. Seeding comes before the start because the start
 * already shows today's record. Each test reads its cases from the function of the same name plus
 * _data.
 */
#include "WindowHarness.h"

#include "RecordRows.h"
#include "app/TBPLGF.h"
#include "entry/EntryPage.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTest>

// The day's record on the entry page: what a save writes in each mode, what
// the page shows afterwards, and the failures that are told and keep the
// page as typed. Today is 2024/05/10.
class TestEntryPage : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its data by name alone, so a rename has to touch both slots or the
    // test loses its rows.
    void save_data();
    void save();
    void failedSaveKeepsThePage_data();
    void failedSaveKeepsThePage();
    void enteringTheDateField_data();
    void enteringTheDateField();
};

namespace {

// Record numbers with a gap: the next one is 8.
QStringList days()
{
    // The order is by number, which lets storedRows() be compared with this list directly. The
    // data rows below also pick yesterday and today by position, 1 and 2.
    return {RecordRows::sample,
            WindowHarness::row(2, QStringLiteral("2024/05/09"), QStringLiteral("KA1H=128 MEM=昨日")),
            WindowHarness::row(7, QStringLiteral("2024/05/10"))};
}

enum class Arrange {
    Today, // the page as the start left it: today's record, mode 修正
    TypedDate, // a date without a record typed over today's, not confirmed
    GoneToDay, // a date without a record typed and confirmed with Return
    NewModeLabel, // today's record shown, the mode label set to 新規
    RangeLeavesTodayOut, // the record list reloaded without today
};

// Runs after the start and before the reading is typed. The save test then sends Return to
// whatever has the focus, so an arrangement has to leave it in the first reading.
void arrange(WindowHarness &h, Arrange how)
{
    switch (how) {
    case Arrange::Today:
        break;
    case Arrange::TypedDate:
        h.type("p01dtE", QStringLiteral("2024/05/07"));
        break;
    case Arrange::GoneToDay:
        // The start leaves the focus in the first reading, so without this the Return would go
        // there. Focusing before typing also means that entering the field acts on today's date,
        // and the typed one waits for Return.
        h.focus("p01dtE");
        h.type("p01dtE", QStringLiteral("2024/05/07"));
        h.keyToFocused(Qt::Key_Return);
        break;
    case Arrange::NewModeLabel:
        h.label("p02ModL")->setText(QStringLiteral("新規"));
        break;
    case Arrange::RangeLeavesTodayOut:
        // DT is compared as text: the seeded dates begin with "2024", which sorts after "2000", so
        // the reloaded list is without today although the store still has it.
        h.window().store().swh = QStringLiteral(" where DT < '2000' order by CNT ");
        h.window().entryPage().uqpa1(1);
        break;
    }
}

} // namespace

// Lets QTest carry Arrange as a column type in addColumn and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Arrange)

void TestEntryPage::save_data()
{
    QTest::addColumn<Arrange>("how");
    QTest::addColumn<QString>("mode"); // the mode label at the save, which decides nothing
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("shown"); // the page after the save

    const QString sample = RecordRows::sample;
    const QString yesterday = days().at(1);
    const QString today = days().at(2);

    QTest::newRow("the shown day's record is updated by its number")
        << Arrange::Today << "修正" << QStringList{sample, yesterday, WindowHarness::withColumns(today, "KA1H=130")}
        << WindowHarness::withColumns(today, "KA1H=130");
    // The date field holds 2024/05/07 at the save, yet record 7 must keep 2024/05/10 and the page
    // must show that date again.
    QTest::newRow("a typed date not yet confirmed moves no record")
        << Arrange::TypedDate << "修正" << QStringList{sample, yesterday, WindowHarness::withColumns(today, "KA1H=130")}
        << WindowHarness::withColumns(today, "KA1H=130");
    // The largest number is 7, so the new row gets 8. Counting the three rows would give 4 and
    // filling the gap would give 3, and both would fail here.
    QTest::newRow("a day without a record is inserted under the largest number plus one")
        << Arrange::GoneToDay << "新規"
        << QStringList{sample, yesterday, today, WindowHarness::row(8, "2024/05/07", "KA1H=130")}
        << WindowHarness::row(8, "2024/05/07", "KA1H=130");
    QTest::newRow("新規 for a stored day updates it under its own number")
        << Arrange::NewModeLabel << "新規"
        << QStringList{sample, yesterday, WindowHarness::withColumns(today, "KA1H=130")}
        << WindowHarness::withColumns(today, "KA1H=130");
    // Three expected rows rather than four: a save that trusted the reloaded list would insert a
    // second record for today.
    QTest::newRow("新規 after a list without the day updates it too")
        << Arrange::RangeLeavesTodayOut << "新規"
        << QStringList{sample, yesterday, WindowHarness::withColumns(today, "KA1H=130")}
        << WindowHarness::withColumns(today, "KA1H=130");
    QTest::newRow("an empty mode label still writes the shown day")
        << Arrange::Today << "" << QStringList{sample, yesterday, WindowHarness::withColumns(today, "KA1H=130")}
        << WindowHarness::withColumns(today, "KA1H=130");
}

// The save as Return in the first reading runs it, with 130 typed there.
void TestEntryPage::save()
{
    QFETCH(Arrange, how);
    QFETCH(QString, mode);
    QFETCH(QStringList, stored);
    QFETCH(QString, shown);

    WindowHarness h;
    h.seed(days());
    h.start();
    QCOMPARE(h.focusedName(), QStringLiteral("p201ka1hE"));
    arrange(h, how);
    // Set after arrange(), so the label the case names wins over whatever the arrangement left
    // there.
    h.label("p02ModL")->setText(mode);
    h.type("p201ka1hE", QStringLiteral("130"));
    h.keyToFocused(Qt::Key_Return);

    // Comparing the texts instead of a count prints the unexpected message when this fails.
    QCOMPARE(h.modals().texts(), QStringList());
    QCOMPARE(h.storedRows(), stored);
    QCOMPARE(h.pageRow(), shown);
    // Expected whatever the label said before: once saved, the day has a record, so the page is in
    // 修正 and the focus goes on to the next reading.
    QCOMPARE(h.text("p02ModL"), QStringLiteral("修正"));
    QCOMPARE(h.focusedName(), QStringLiteral("p202ka1lE"));
}

void TestEntryPage::failedSaveKeepsThePage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("told"); // a part of the message

    QTest::newRow("a reading that is no number") << "p201ka1hE"
                                                 << "abc" << false << "朝1回目 高 の値 abc は数値ではありません";
    QTest::newRow("kanji numerals") << "p204ka2hE"
                                    << "一二〇" << false << "朝2回目 高 の値 一二〇";
    // The value 130 is valid, so the database alone makes this case fail. "readonly" is a piece of
    // SQLite's own error text.
    QTest::newRow("a read-only database") << "p201ka1hE"
                                          << "130" << true << "readonly";
}

// Nothing is written, the person is told why, and the page keeps every
// typed value, so a later save writes them all.
void TestEntryPage::failedSaveKeepsThePage()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, readOnly);
    QFETCH(QString, told);

    WindowHarness h;
    h.seed(days());
    h.start();
    // query_only belongs to one SQLite connection, so it is set through the store's own. Writes
    // then fail while reads go on, which lets the stored rows still be compared.
    auto setQueryOnly = [&h](bool on) {
        QSqlQuery q(h.window().store().dm().csq());
        QVERIFY(q.exec(QStringLiteral("PRAGMA query_only = %1").arg(on ? 1 : 0)));
    };
    if (readOnly)
        setQueryOnly(true);
    // A second typed value outside the failing field, to show that the whole page survives and not
    // just the field at fault.
    h.type("p220memE", QStringLiteral("memo"));
    h.focus(field.toLatin1().constData());
    h.type(field.toLatin1().constData(), value);
    // Taken before Return, so it holds the rejected value exactly as typed.
    const QString page = h.pageRow();
    h.keyToFocused(Qt::Key_Return);

    QCOMPARE(h.modals().count(), 1);
    QVERIFY2(h.modals().texts().first().contains(told), qPrintable(h.modals().texts().first()));
    QCOMPARE(h.storedRows(), days());
    QCOMPARE(h.pageRow(), page);
    QCOMPARE(h.text("p02ModL"), QStringLiteral("修正"));
    // The second Return below relies on this too, as it is sent without focusing the field again.
    QCOMPARE(h.focusedName(), field);

    // Removes the cause of the failure and nothing else: the read-only case keeps its typed 130,
    // the others get a valid number in place of the bad one.
    if (readOnly)
        setQueryOnly(false);
    else
        h.type(field.toLatin1().constData(), QStringLiteral("120"));
    h.keyToFocused(Qt::Key_Return);
    // Still the one message from the first attempt, so the second save was silent.
    QCOMPARE(h.modals().count(), 1);
    QCOMPARE(h.storedRow(7), h.pageRow());
    // The comparison above would also hold if page and store had both lost the memo, so the memo
    // is checked by itself.
    QVERIFY(h.storedRow(7).endsWith(QLatin1String("|memo")));
}

void TestEntryPage::enteringTheDateField_data()
{
    QTest::addColumn<QStringList>("seed");
    QTest::addColumn<QString>("typed");
    // The three parts are joined by "|". A day without a record has no number, so its text starts
    // with the bar.
    QTest::addColumn<QString>("shown"); // record number, date and mode on the page after entering
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("told");

    const QStringList none;
    QTest::newRow("a short date finds the day") << days() << "2024/5/9"
                                                << "2|2024/05/09|修正" << none << none;
    QTest::newRow("a short date without a record shows the day and creates nothing")
        << days() << "2024/5/1"
        << "|2024/05/01|新規" << none << none;
    QTest::newRow("a text that is no date goes on with today")
        << days() << "abc"
        << "7|2024/05/10|修正" << none << QStringList{QStringLiteral("日付を確認してください")};
    // Record 5 is seeded after 7 and shares its date with record 2, so the page has to go by
    // number to show 2.
    QTest::newRow("two records of a day: the first in number order")
        << days() + QStringList{WindowHarness::row(5, "2024/05/09", "KA1H=99")} << "2024/05/09"
        << "2|2024/05/09|修正" << none << none;
}

void TestEntryPage::enteringTheDateField()
{
    QFETCH(QStringList, seed);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, added);
    QFETCH(QStringList, told);

    WindowHarness h;
    h.seed(seed);
    h.start();
    // The text is put in before the focus because entering the field is what is tested here; no
    // Return follows.
    h.type("p01dtE", typed);
    h.focus("p01dtE");

    QCOMPARE(h.modals().texts(), told);
    QCOMPARE(h.text("p01cntL") + QLatin1Char('|') + h.text("p01dtE") + QLatin1Char('|') + h.text("p02ModL"), shown);
    // Seeded rows may be out of order, as with 2, 7, 5, so the expected list is sorted first.
    // Numbers are compared as integers, since as text 10 would come before 9.
    QCOMPARE(h.storedRows(), [&] {
        QStringList rows = seed + added;
        std::sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) {
            return a.section(QLatin1Char('|'), 0, 0).toInt() < b.section(QLatin1Char('|'), 0, 0).toInt();
        });
        return rows;
    }());
    // Without a number there is no stored row to compare the page with.
    if (!h.text("p01cntL").isEmpty())
        QCOMPARE(h.storedRow(h.text("p01cntL").toInt()), h.pageRow());
}

// The .moc include below brings in the meta-object code of a class declared in a .cpp; without it
// the program does not link.
QTEST_MAIN(TestEntryPage)
#include "tst_entrypage.moc"
