/*
 * Starts the application window on differently prepared log files and checks the rows stored, the
 * texts shown, the field with the focus and the messages raised. Each test owns a WindowHarness
 * and prepares its file first, with seed for records and execOutside for raw SQL, because start
 * already reads the log and may add today's record. Today is 2024/05/10 throughout. Starts that
 * must fail are judged by one message, a disabled "pc" and, where writing is ruled out, unchanged
 * file bytes.
 */
#include "WindowHarness.h"

#include "RecordRows.h"
#include "Waits.h"
#include "app/TBPLGF.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

// Qt Test runs the private slots in declaration order and calls a slot once per row of the slot
// with the same name plus _data, so such a pair must be renamed together.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void newDirectoryCreatesTodayAfterTheSample();
    void existingDayIsLoadedNotAdded_data();
    void existingDayIsLoadedNotAdded();
    void laterActivationsDoNothing();
    void fileWithoutDictionaryFailsOnceAndCanClose();
    void failedStartSaveKeepsTheKeysInTheReading();
    void brokenDictionaryIsToldAndNothingIsWritten_data();
    void brokenDictionaryIsToldAndNothingIsWritten();
    void logOfANewerProgramIsToldAndNothingIsWritten();
};

void TestStartup::newDirectoryCreatesTodayAfterTheSample()
{
    WindowHarness h;
    h.start();
    // Nothing was seeded, so start itself made both rows: the sample first, then today as record
    // 2.
    QCOMPARE(h.storedRows(), QStringList({RecordRows::sample, WindowHarness::row(2, QStringLiteral("2024/05/10"))}));
    QCOMPARE(h.text("p01dtE"), QStringLiteral("2024/05/10"));
    QCOMPARE(h.text("p01cntL"), QStringLiteral("2"));
    QCOMPARE(h.text("p02ModL"), QStringLiteral("修正"));
    QCOMPARE(h.text("p01selL"), QString());
    QCOMPARE(h.focusedName(), QStringLiteral("p201ka1hE"));
    // The hint is the field's that has the keys.
    QCOMPARE(h.text("a0P"), QStringLiteral("↑↓キーで数字が変わります"));
    QCOMPARE(h.modals().count(), 0);

    // The second start finds today's record and loads it; adding again would give 3 rows.
    h.restart();
    QCOMPARE(h.storedRows().size(), 2);
    QCOMPARE(h.text("p01cntL"), QStringLiteral("2"));
}

void TestStartup::existingDayIsLoadedNotAdded_data()
{
    // Words of the form COLUMN=value separated by spaces; a column left out is an empty field.
    QTest::addColumn<QString>("readings"); // the day's readings and weight, by column
    QTest::addColumn<QString>("focus");

    // The twelve readings are cut into pieces so that a row can omit KA1H or KY2L. These two
    // pieces end in a space to keep the words apart when joined; twelve does not, so " TG=60.5"
    // brings its own.
    const QString morning = QStringLiteral("KA1L=2 KA1M=3 KA2H=4 KA2L=5 KA2M=6 ");
    const QString evening = QStringLiteral("KY1H=7 KY1L=8 KY1M=9 KY2H=10 ");
    const QString twelve = QStringLiteral("KA1H=1 ") + morning + evening + QStringLiteral("KY2L=11 KY2M=12");
    QTest::newRow("all empty") << QString() << QStringLiteral("p201ka1hE");
    QTest::newRow("first high only") << QStringLiteral("KA1H=130") << QStringLiteral("p202ka1lE");
    QTest::newRow("morning first done") << QStringLiteral("KA1H=130 KA1L=80 KA1M=60") << QStringLiteral("p204ka2hE");
    // KA2H is empty too, but KY1H=120 comes later in the day, so the focus goes on to the low
    // after it and not back to p204ka2hE.
    QTest::newRow("evening begun passes morning second")
        << QStringLiteral("KA1H=130 KA1L=80 KA1M=60 KY1H=120") << QStringLiteral("p208ky1lE");
    QTest::newRow("readings done, no weight") << twelve << QStringLiteral("p213tgE");
    QTest::newRow("all done") << twelve + QStringLiteral(" TG=60.5") << QStringLiteral("p214sch01E");
    // KY2L is the only gap here, and the filled weight moves the focus past it to the first mark.
    QTest::newRow("second evening passed over once weighed") << QStringLiteral("KA1H=1 ") + morning + evening
            + QStringLiteral("KY2M=12 TG=60.5") << QStringLiteral("p214sch01E");
    // An empty KA1H wins over everything filled after it, the weight included.
    QTest::newRow("first high missing") << morning + evening + QStringLiteral("KY2L=11 KY2M=12 TG=60.5")
                                        << QStringLiteral("p201ka1hE");
}

void TestStartup::existingDayIsLoadedNotAdded()
{
    QFETCH(QString, readings);
    QFETCH(QString, focus);
    WindowHarness h;
    // Today is record 5 in a log of two rows, so the 5 expected in p01cntL can only come from the
    // stored number, not from a row count.
    h.seed({RecordRows::sample,
            WindowHarness::row(5, QStringLiteral("2024/05/10"), readings + QStringLiteral(" MEM=メモ"))});
    h.start();
    QCOMPARE(h.storedRows().size(), 2);
    QCOMPARE(h.text("p01cntL"), QStringLiteral("5"));
    QCOMPARE(h.text("p220memE"), QStringLiteral("メモ"));
    QCOMPARE(h.focusedName(), focus);
}

void TestStartup::laterActivationsDoNothing()
{
    WindowHarness h;
    h.start();
    // 999 is typed but not saved, so loading the day again on activation would lose it.
    h.type("p201ka1hE", QStringLiteral("999"));
    QWidget other;
    other.show();
    // Another window has to become active first, since activating the window that is already
    // active changes nothing.
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(&h.window());
    QCoreApplication::processEvents();
    QCOMPARE(h.text("p201ka1hE"), QStringLiteral("999"));
    QCOMPARE(h.storedRows().size(), 2);
    QCOMPARE(h.text("p01dtE"), QStringLiteral("2024/05/10"));
}

void TestStartup::fileWithoutDictionaryFailsOnceAndCanClose()
{
    WindowHarness h;
    // The file exists and holds a table, but not the dictionary the message names.
    h.execOutside({QStringLiteral("create table OTHER (X integer)")});
    h.start();
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 1, Waits::Deadline);
    QVERIFY(h.modals().texts().first().contains(QStringLiteral("AAATBN")));
    // Leaving and re-entering the window must not repeat the failed start, so the message count
    // stays at 1.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&h.window());
    QVERIFY(h.modals().settle());
    QCOMPARE(h.modals().count(), 1);
    QVERIFY(!h.widget("pc")->isEnabled());
    QVERIFY(h.widget("a0bb")->isEnabled());
    // The greyed fields are empty, never the form's own names.
    for (const QLineEdit *edit : h.widget("pc")->findChildren<QLineEdit *>())
        QVERIFY2(edit->text() != edit->objectName(), qPrintable(edit->objectName()));
    for (const QLabel *label : h.widget("pc")->findChildren<QLabel *>())
        QVERIFY2(label->text() != label->objectName(), qPrintable(label->objectName()));
    QVERIFY(h.window().close());
}

// Today's record cannot be written at start: told once, and what is typed
// next goes into the first reading, as after a start that saved.
void TestStartup::failedStartSaveKeepsTheKeysInTheReading()
{
    WindowHarness h;
    // The sample goes in before the trigger exists, because from then on every insert into IBPLG
    // is aborted. Reading still works, so only the creation of today's record fails.
    h.seed({RecordRows::sample});
    h.execOutside({QStringLiteral("create trigger refuse before insert on IBPLG begin select "
                                  "raise(abort, 'database or disk is full'); end")});
    h.start();
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 1, Waits::Deadline);
    QVERIFY2(h.modals().texts().first().startsWith(QStringLiteral("保存できませんでした。何も書き込まれていません。")),
             qPrintable(h.modals().texts().first()));
    // The offscreen platform leaves no window active after the box.
    QVERIFY(h.modals().settle());
    QApplication::setActiveWindow(&h.window());
    QCOMPARE(h.focusedName(), QStringLiteral("p201ka1hE"));
    // The keys go to whichever field has the focus, so the text below shows where typing really
    // lands.
    h.typeToFocused(QStringLiteral("130"));
    QCOMPARE(h.text("p201ka1hE"), QStringLiteral("130"));
    QCOMPARE(h.text("p01dtE"), QStringLiteral("2024/05/10"));
    QCOMPARE(h.storedRows().size(), 1);
}

void TestStartup::brokenDictionaryIsToldAndNothingIsWritten_data()
{
    // The SQL that damages the dictionary, and the column name the message must contain.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("told");

    QTest::newRow("date of length 0") << "update AAATST set LN = 0 where CNAM = 'DT'"
                                      << "DT";
    QTest::newRow("a column described twice")
        << "insert into AAATST values (23, 1, 1, 23, 'KA1M', 'integer', NULL, 4, 'x')"
        << "KA1M";
}

// Today has no record yet: a start on a trusted dictionary would create it.
// Every start tells the row and the rule, and the file stays byte for byte.
void TestStartup::brokenDictionaryIsToldAndNothingIsWritten()
{
    QFETCH(QString, change);
    QFETCH(QString, told);

    WindowHarness h;
    h.seed({RecordRows::sample});
    const QString path = h.dir().file(QStringLiteral("SQDB.DB"));
    h.execOutside({change});
    // Opens the file anew on each call and closes it on return, so no handle stays open while the
    // window uses it.
    auto hash = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    };
    // Taken after the damage, so the baseline includes the changed dictionary.
    const QByteArray before = hash();

    for (int start = 1; start <= 2; ++start) {
        // Cleared for each pass, so that a count of 1 means this start told it; otherwise the
        // second pass would reach 2.
        h.modals().clear();
        if (start == 1)
            h.start();
        else
            h.restart();
        QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 1, Waits::Deadline);
        const QString message = h.modals().texts().first();
        QVERIFY2(message.startsWith(QStringLiteral("SQDB.DB")) && message.contains(QStringLiteral("AAATST"))
                     && message.contains(told) && message.contains(QStringLiteral("もう一度起動")),
                 qPrintable(message));
        QVERIFY(!h.widget("pc")->isEnabled());
        QCOMPARE(h.storedRows().size(), 1);
    }
    // The window is closed before hashing, so a write made on closing would show as well.
    QVERIFY(h.window().close());
    QCOMPARE(hash(), before);
}

// A log a newer program wrote is not read as records nor migrated: the
// window tells it and the file stays byte for byte.
void TestStartup::logOfANewerProgramIsToldAndNothingIsWritten()
{
    WindowHarness h;
    h.seed({RecordRows::sample});
    const QString path = h.dir().file(QStringLiteral("SQDB.DB"));
    // With IBPLG emptied, a start that accepted the file would have records to add, and the bytes
    // would differ.
    h.execOutside({QStringLiteral("pragma user_version = 3"), QStringLiteral("delete from IBPLG")});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    h.start();
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 1, Waits::Deadline);
    const QString message = h.modals().texts().first();
    QVERIFY2(
        message.startsWith(QStringLiteral("SQDB.DB は、このプログラムより新しい版のプログラムが書いた記録ファイルです"))
            && message.contains(QStringLiteral("ファイルの版 3")),
        qPrintable(message));
    QVERIFY(!h.widget("pc")->isEnabled());
    QVERIFY(h.window().close());
    // Reopening reads from the beginning again, after the close above.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// Supplies main with the QApplication that widgets need; the moc file follows because the Q_OBJECT
// class is defined in this source.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
