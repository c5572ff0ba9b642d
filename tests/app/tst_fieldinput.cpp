/*
 * Drives the application window with keys and mouse clicks, then checks what the fields show and
 * what the log holds. Each test builds its own harness, seeds the log and only then starts the
 * window, because the seeded rows decide where the first focus lands. Two of the data-driven tests
 * play a KeyScript line; the third sends a single key. Row comparisons cover the whole log, so a
 * value in the wrong column or an extra record fails as well.
 */
#include "WindowHarness.h"

#include "KeyScript.h"
#include "RecordRows.h"
#include "Waits.h"
#include "app/TBPLGF.h"
#include "store/RecordList.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

// What the person types lands where it is seen: a field that the focus
// reaches holds its whole text selected, a click on a tab enters no field,
// an Alt+letter that is no command types nothing, and digits typed with the
// input method on read as numbers. Today is 2024/05/10.
class TestFieldInput : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls each slot by itself and feeds it from the slot of the same name ending in
    // _data, so the two names must change together.
    void typingReplacesTheValueTheFocusArrivesAt_data();
    void typingReplacesTheValueTheFocusArrivesAt();
    void tabClickAfterTypingADateCreatesNothing();
    void tabClicksKeepThePrintRange();
    void altKeyThatIsNoCommandTypesNothing_data();
    void altKeyThatIsNoCommandTypesNothing();
    void fullWidthNumbersReadAsAscii_data();
    void fullWidthNumbersReadAsAscii();
};

namespace {

// Record ahead of today's in the seeded logs; the comparisons expect it back untouched.
const QString Sample = RecordRows::sample;

// Today stored with its first morning reading, the second high and a weight:
// the start-up focus lands in the second low.
QString today()
{
    // KA2L has to stay empty while the four readings before it are filled, or the rows that expect
    // p205ka2lE would see the focus elsewhere.
    return WindowHarness::row(2, QStringLiteral("2024/05/10"),
                              QStringLiteral("KA1H=140 KA1L=80 KA1M=60 KA2H=130 TG=59.8 MEM=晴れ"));
}

QStringList log()
{
    // The order counts: storedRows() is compared with this list element by element.
    return {Sample, today()};
}

} // namespace

void TestFieldInput::typingReplacesTheValueTheFocusArrivesAt_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("field"); // where the focus arrives
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // today's columns after Return

    // The first four readings are filled, so Return passes over them and stops at the fifth,
    // p205ka2lE.
    QTest::newRow("Return from the date field to the first empty reading") << "@p01dtE Ret"
                                                                           << "p205ka2lE"
                                                                           << "78"
                                                                           << "KA2L=78";
    QTest::newRow("Return from the previous field, after its save") << "@p201ka1hE Ret"
                                                                    << "p202ka1lE"
                                                                    << "75"
                                                                    << "KA1L=75";
    QTest::newRow("Return from the last reading of a group") << "@p203ka1mE Ret"
                                                             << "p204ka2hE"
                                                             << "131"
                                                             << "KA2H=131";
    // Escape steps back one field, so the value being replaced is the 140 of the field before.
    QTest::newRow("Escape from the next field") << "@p202ka1lE Esc"
                                                << "p201ka1hE"
                                                << "138"
                                                << "KA1H=138";
    QTest::newRow("Tab") << "@p201ka1hE Tab"
                         << "p202ka1lE"
                         << "75"
                         << "KA1L=75";
    QTest::newRow("Shift+Tab") << "@p202ka1lE Backtab"
                               << "p201ka1hE"
                               << "138"
                               << "KA1H=138";
    // The empty script leaves the focus where start() put it.
    QTest::newRow("first empty field at start-up") << ""
                                                   << "p205ka2lE"
                                                   << "77"
                                                   << "KA2L=77";
    // Up changes the value, Esc goes back to p201ka1hE and Ret returns here. The selection must
    // cover the stepped text too: 70 has to replace it, not join on to it.
    QTest::newRow("a field with a stepped value") << "@p202ka1lE Up Esc Ret"
                                                  << "p202ka1lE"
                                                  << "70"
                                                  << "KA1L=70";
    QTest::newRow("the memo after Return from the date field") << "@p01dtE Ret @p219fycYE Ret"
                                                               << "p220memE"
                                                               << "曇り"
                                                               << "MEM=曇り";
    // A click places the caret and selects nothing: the keys add to the value.
    QTest::newRow("a mouse click keeps the text") << "@p220memE"
                                                  << "p220memE"
                                                  << "です"
                                                  << "MEM=晴れです";
}

void TestFieldInput::typingReplacesTheValueTheFocusArrivesAt()
{
    QFETCH(QString, script);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    WindowHarness h;
    h.seed(log());
    h.start();
    KeyScript::run(h, script);
    // Checked before typing, as typeToFocused() writes to whichever field has the focus.
    QCOMPARE(h.focusedName(), field);
    h.typeToFocused(typed);
    // Return is what saves the typed value; without it the log would still hold the seeded row.
    h.keyToFocused(Qt::Key_Return);

    QCOMPARE(h.modals().texts(), QStringList());
    // Only the named column may differ from the seed. For "KA2L=78" the expected row is today's
    // with that reading added and its weight and memo as they were.
    QCOMPARE(h.storedRows(), (QStringList{Sample, WindowHarness::withColumns(today(), stored)}));
}

// Return in the memo leaves the focus in the date field; a date typed there
// without Return, then a switch to the print page and back by mouse, is no
// day to create.
void TestFieldInput::tabClickAfterTypingADateCreatesNothing()
{
    WindowHarness h;
    h.seed(log());
    h.start();
    h.focus("p220memE");
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.focusedName(), QStringLiteral("p01dtE"));
    h.typeToFocused(QStringLiteral("2024/05/01"));
    QCOMPARE(h.text("p01dtE"), QStringLiteral("2024/05/01"));

    h.clickTab(2);
    // The focus stays on the tab control itself, so neither click hands it to a field of the page
    // shown.
    QCOMPARE(h.focusedName(), QStringLiteral("pc"));
    h.clickTab(0);
    QCOMPARE(h.focusedName(), QStringLiteral("pc"));
    QCOMPARE(h.text("p01dtE"), QStringLiteral("2024/05/01"));

    QCOMPARE(h.modals().texts(), QStringList());
    // A record for 2024/05/01 would appear here as a third row.
    QCOMPARE(h.storedRows(), log());
}

// A range applied on the print page stays in the print grid, and so in what
// the print button prints, however often the pages are switched by mouse.
void TestFieldInput::tabClicksKeepThePrintRange()
{
    WindowHarness h;
    // Today's row is among the four, so the start has no record to add and the count at the end
    // can be exactly 4.
    h.seed({Sample, WindowHarness::row(2, QStringLiteral("2024/04/20")),
            WindowHarness::row(3, QStringLiteral("2024/05/01")), WindowHarness::row(4, QStringLiteral("2024/05/10"))});
    h.start();
    h.clickTab(2);
    h.focus("pc1dt1E");
    h.type("pc1dt1E", QStringLiteral("2024/04/20"));
    h.type("pc1dt2E", QStringLiteral("2024/05/01"));
    h.keyToFocused(Qt::Key_Return);
    // Both ends belong to the range: of the four seeded rows, those dated exactly on the two
    // limits remain, and the sample and 2024/05/10 drop out.
    const QStringList range{QStringLiteral("2024/04/20"), QStringLiteral("2024/05/01")};
    QCOMPARE(h.gridDates("dgpc"), range);

    h.clickTab(0);
    QCOMPARE(h.focusedName(), QStringLiteral("pc"));
    h.clickTab(2);
    QCOMPARE(h.focusedName(), QStringLiteral("pc"));
    QCOMPARE(h.gridDates("dgpc"), range);
    QCOMPARE(h.text("pc1dt1E"), QStringLiteral("2024/04/20"));
    QCOMPARE(h.storedRows().size(), 4);
}

void TestFieldInput::altKeyThatIsNoCommandTypesNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");

    // The columns are declared as int, and Qt Test requires the streamed type to match, hence the
    // casts here and the conversion back when the key is sent.
    const int alt = int(Qt::AltModifier);
    const int altShift = int(Qt::AltModifier | Qt::ShiftModifier);
    QTest::newRow("Alt+A in a reading") << 0 << "p201ka1hE" << int(Qt::Key_A) << alt;
    QTest::newRow("Alt+P in the memo") << 0 << "p220memE" << int(Qt::Key_P) << alt;
    QTest::newRow("Alt+X in the weight") << 0 << "p213tgE" << int(Qt::Key_X) << alt;
    QTest::newRow("Alt+Shift+A in a reading") << 0 << "p202ka1lE" << int(Qt::Key_A) << altShift;
    QTest::newRow("Alt+1 in a reading") << 0 << "p203ka1mE" << int(Qt::Key_1) << alt;
    QTest::newRow("Alt+P in the date field") << 0 << "p01dtE" << int(Qt::Key_P) << alt;
    QTest::newRow("Alt+X in the entry grid") << 0 << "dgpa" << int(Qt::Key_X) << alt;
    QTest::newRow("Alt+A in a print date") << 2 << "pc1dt1E" << int(Qt::Key_A) << alt;
    QTest::newRow("Alt+X in the print grid") << 2 << "dgpc" << int(Qt::Key_X) << alt;
}

void TestFieldInput::altKeyThatIsNoCommandTypesNothing()
{
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, mods);

    WindowHarness h;
    h.seed(log());
    h.start();
    // The page comes before the focus, since a tab click moves the focus to the tab control.
    if (page != 0)
        h.clickTab(page);
    h.focus(qPrintable(control));
    // Null for the two grids, which are no line edits; the text comparison is then skipped and the
    // other checks carry the row.
    auto *edit = qobject_cast<QLineEdit *>(h.widget(qPrintable(control)));
    const QString before = edit ? edit->text() : QString();
    // Kept to notice a key that moves the grid to another record.
    const int row = h.window().recordList().currentRow();

    h.keyToFocused(key, Qt::KeyboardModifiers(mods));
    // Had a button taken the key, its click lands after a delay.
    QVERIFY(Waits::pastAccessKeyClick());

    QVERIFY(h.window().isVisible());
    QCOMPARE(h.focusedName(), control);
    QCOMPARE(h.modals().texts(), QStringList());
    // Alt+A on the page at tab index 1 exports to this file, so its absence shows that the key did
    // not reach that command from another page.
    QVERIFY(!QFile::exists(h.dir().file(QStringLiteral("血圧/CSV/血圧.CSV"))));
    QCOMPARE(h.window().recordList().currentRow(), row);
    if (edit)
        QCOMPARE(edit->text(), before);
    // In an entry field Return saves the record, so an unchanged log proves that no stray
    // character was waiting in the field. The date field, the grids and the print page are left
    // out, as Return does other work there.
    if (page == 0 && control.startsWith(QLatin1String("p2"))) {
        h.keyToFocused(Qt::Key_Return);
        QCOMPARE(h.modals().texts(), QStringList());
        QCOMPARE(h.storedRows(), log());
    }
}

void TestFieldInput::fullWidthNumbersReadAsAscii_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("shows"); // "name=text" words
    QTest::addColumn<QString>("stored"); // today's changed columns; "-" when nothing is saved

    QTest::newRow("reading saved") << "@p201ka1hE p201ka1hE=１３５ Ret"
                                   << "p201ka1hE=135"
                                   << "KA1H=135";
    // The weight is entered first and gets no Return of its own; the Return in the reading saves
    // both columns.
    QTest::newRow("weight saved with the next reading") << "p213tgE=６０．５ @p201ka1hE p201ka1hE=１３５ Ret"
                                                        << "p213tgE=60.5 p201ka1hE=135"
                                                        << "KA1H=135 TG=60.5";
    // U+2212 is the mathematical minus, a different character from the full-width hyphen-minus in
    // the next row. Both must read as a sign: -5 stepped up gives -4, and -8 stepped down gives
    // -9.
    QTest::newRow("pulse with a minus sign stepped") << "@p203ka1mE p203ka1mE=\u2212５ Up"
                                                     << "p203ka1mE=-4"
                                                     << "-";
    QTest::newRow("full-width hyphen-minus stepped") << "@p202ka1lE p202ka1lE=－８ Down"
                                                     << "p202ka1lE=-9"
                                                     << "-";
    QTest::newRow("reading stepped") << "@p201ka1hE p201ka1hE=１３５ Up"
                                     << "p201ka1hE=136"
                                     << "-";
    // A weight steps by 0.1 where a reading steps by 1: 60.5 becomes 60.4.
    QTest::newRow("weight stepped") << "@p213tgE p213tgE=６０．５ Down"
                                    << "p213tgE=60.4"
                                    << "-";
    // From -0.1 one step up reaches zero, shown as 00.0 with two whole digits and no sign.
    QTest::newRow("negative weight stepped") << "@p213tgE p213tgE=－０．１ Up"
                                             << "p213tgE=00.0"
                                             << "-";
    // With its own text cleared, the second high steps from the first one: 135 read from the
    // full-width digits, plus 1, is 136.
    QTest::newRow("an empty field starts from a full-width field") << "p201ka1hE=１３５ @p204ka2hE p204ka2hE= Up"
                                                                   << "p201ka1hE=135 p204ka2hE=136"
                                                                   << "-";
}

void TestFieldInput::fullWidthNumbersReadAsAscii()
{
    QFETCH(QString, script);
    QFETCH(QString, shows);
    QFETCH(QString, stored);

    WindowHarness h;
    h.seed(log());
    h.start();
    KeyScript::run(h, script);

    QCOMPARE(h.modals().texts(), QStringList());
    // Words are split at spaces and then at the first equals sign, so an expected text can't
    // contain a space.
    for (const QString &word : shows.split(QLatin1Char(' '))) {
        const QByteArray name = word.section(QLatin1Char('='), 0, 0).toLatin1();
        QCOMPARE(h.text(name.constData()), word.section(QLatin1Char('='), 1));
    }
    // With "-" the screen has changed but no Return was sent, so today's row must still be the
    // seeded one.
    const QString expected = stored == QLatin1String("-") ? today() : WindowHarness::withColumns(today(), stored);
    QCOMPARE(h.storedRows(), (QStringList{Sample, expected}));
}

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFieldInput)
#include "tst_fieldinput.moc"
