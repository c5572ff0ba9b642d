/*
 * Drives the entry window against an SQLite file that a second connection changes or locks, and
 * against numbers and pasted text at the edge of what the fields take. A case seeds rows through
 * WindowHarness, starts the window, and then lets an Outside connection act on the same file, so
 * that page and log can disagree when Return saves. The checks cover the messages, the words left
 * on the page and the whole list of stored rows, so a stray write fails a case just as a lost one
 * does. Seeding comes before the start and outside statements after it, because the start itself
 * may add today's record.
 */
#include "WindowHarness.h"

#include "KeyScript.h"
#include "RecordRows.h"

#include "app/TBPLGF.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Logs changed from outside and values past their range, on the real
// window: a save either writes exactly the page's record or writes nothing
// and says so, keeping the page. Today is 2024/05/10.
class TestEdges : public QObject
{
    Q_OBJECT
private slots:
    void savesOnChangedLogs_data();
    void savesOnChangedLogs();
    void saveUnderALockHeldElsewhere();
    void pastedTextStaysOnOneLine_data();
    void pastedTextStaysOnOneLine();
};

using namespace Qt::StringLiterals;

namespace {

const QString Sample = RecordRows::sample;
const QString NothingWritten = QStringLiteral("何も書き込まれていません");

// A statement run on the program's file from outside, as the sqlite3 shell would.
class Outside
{
public:
    explicit Outside(const WindowHarness &h)
    {
        // A connection name of its own keeps this apart from the default connection. The name is
        // fixed, so two Outside objects must not live at the same time: Qt would replace the first
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(h.dir().file(QStringLiteral("SQDB.DB")));
        db.open();
    }
    ~Outside()
    {
        // The temporary handle is gone at the end of this statement, so removeDatabase finds no
        // copy still in use. The false argument keeps the lookup from opening the connection
        // again.
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    // A copy would close and remove the same named connection a second time from its destructor.
    Outside(const Outside &) = delete;
    Outside &operator=(const Outside &) = delete;

    bool exec(const QString &sql)
    {
        // The query lives only inside this call, so none is left over when the destructor removes
        // the connection.
        QSqlQuery q(QSqlDatabase::database(Name, false));
        const bool ok = q.exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return ok;
    }

private:
    static inline const QString Name = QStringLiteral("outside");
};

QString day(int cnt, const char *dt, const QString &columns = QString())
{
    return WindowHarness::row(cnt, QLatin1String(dt), columns);
}

} // namespace

void TestEdges::savesOnChangedLogs_data()
{
    QTest::addColumn<QStringList>("seed");
    QTest::addColumn<QString>("outside"); // run on the file after the start
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("told"); // a part of the last message; empty: no message
    QTest::addColumn<QString>("shows"); // "name=text" words the page keeps
    QTest::addColumn<QStringList>("stored");

    const QString today140 = day(2, "2024/05/10", QStringLiteral("KA1H=140"));
    const QStringList oneDay{Sample, today140};

    // A text record number sorts above the numbers: new days still get the
    // next number after the largest whole number, and no record is lost.
    QTest::newRow("a text record number")
        << QStringList{Sample, day(2, "2024/05/08", QStringLiteral("KA1H=128")),
                       day(3, "2024/05/09", QStringLiteral("KA1H=130")), day(4, "2024/05/10")}
        << "update IBPLG set CNT = 'x' where CNT = 3"
        << "@p01dtE p01dtE=2024/05/05 @p201ka1hE @p01dtE Ret p201ka1hE=150 Ret"
        << ""
        << "p01cntL=5"
        << QStringList{
               Sample, day(2, "2024/05/08", QStringLiteral("KA1H=128")), day(4, "2024/05/10"),
               day(5, "2024/05/05", QStringLiteral("KA1H=150")),
               WindowHarness::withColumns(day(3, "2024/05/09", QStringLiteral("KA1H=130")), QStringLiteral("CNT=x"))};
    // The seed lacks today, so the start adds it as record 3 before the outside statement runs.
    // 9223372036854775807 is the largest signed 64-bit integer and has no successor, so the new
    // day is refused.
    QTest::newRow("the largest record number")
        << QStringList{Sample, day(2, "2024/05/08")} << "update IBPLG set CNT = 9223372036854775807 where CNT = 2"
        << "@p01dtE p01dtE=2024/05/05 Ret p201ka1hE=150 Ret"
        << "記録番号"
        << "p01dtE=2024/05/05 p201ka1hE=150"
        << QStringList{Sample, day(3, "2024/05/10"),
                       WindowHarness::withColumns(day(2, "2024/05/08"), QStringLiteral("CNT=9223372036854775807"))};
    // A save writes the day the page shows, found by its date.
    QTest::newRow("the record removed from outside is written again")
        << oneDay << "delete from IBPLG where CNT = 2"
        << "@p201ka1hE p201ka1hE=138 Ret"
        << ""
        << "p201ka1hE=138 p01cntL=2" << QStringList{Sample, day(2, "2024/05/10", QStringLiteral("KA1H=138"))};
    QTest::newRow("the record renumbered from outside is found by its date")
        << oneDay << "update IBPLG set CNT = 9 where CNT = 2"
        << "@p201ka1hE p201ka1hE=138 Ret"
        << ""
        << "p201ka1hE=138 p01cntL=9" << QStringList{Sample, day(9, "2024/05/10", QStringLiteral("KA1H=138"))};
    // The seed itself puts two days under number 2. A write by that number would hit both, so the
    // message has to give the count and both rows must stay as seeded.
    QTest::newRow("two records under one number")
        << QStringList{Sample, day(2, "2024/05/09", QStringLiteral("KA1H=120")), today140} << ""
        << "@p201ka1hE p201ka1hE=138 Ret"
        << "2 件"
        << "p201ka1hE=138" << QStringList{Sample, day(2, "2024/05/09", QStringLiteral("KA1H=120")), today140};
    // The value lies above the signed 64-bit maximum of 9223372036854775807, and the message must
    // still quote all 20 digits as typed.
    QTest::newRow("a reading of 20 digits") << oneDay << ""
                                            << "@p201ka1hE p201ka1hE=12345678901234567890 Ret"
                                            << "朝1回目 高 の値 12345678901234567890"
                                            << "p201ka1hE=12345678901234567890" << oneDay;
    // 2147483648 is one more than the largest signed 32-bit integer, 2147483647.
    QTest::newRow("a reading past the 32-bit range") << oneDay << ""
                                                     << "@p203ka1mE p203ka1mE=2147483648 Ret"
                                                     << "朝1回目 脈数 の値 2147483648"
                                                     << "p203ka1mE=2147483648" << oneDay;
    // In tenths this is 2147483648, again one past a signed 32-bit integer. Return is pressed in a
    // reading, yet the message must name the weight.
    QTest::newRow("a weight past the stepper's range") << oneDay << ""
                                                       << "p213tgE=214748364.8 @p201ka1hE Ret"
                                                       << "体重 の値 214748364.8"
                                                       << "p213tgE=214748364.8" << oneDay;
    QTest::newRow("the highest plausible reading is stored")
        << oneDay << ""
        << "@p201ka1hE p201ka1hE=300 Ret"
        << ""
        << "p201ka1hE=300" << QStringList{Sample, day(2, "2024/05/10", QStringLiteral("KA1H=300"))};
}

void TestEdges::savesOnChangedLogs()
{
    QFETCH(QStringList, seed);
    QFETCH(QString, outside);
    QFETCH(QString, script);
    QFETCH(QString, told);
    QFETCH(QString, shows);
    QFETCH(QStringList, stored);

    WindowHarness h;
    h.seed(seed);
    h.start();
    // The inner scope closes the outside connection before any key is sent, so it cannot hold a
    // lock during the save.
    if (!outside.isEmpty()) {
        Outside side(h);
        QVERIFY(side.exec(outside));
    }
    KeyScript::run(h, script);

    if (told.isEmpty()) {
        QCOMPARE(h.modals().texts(), QStringList());
    } else {
        QVERIFY(h.modals().count() > 0);
        const QString message = h.modals().texts().last();
        QVERIFY2(message.contains(told) && message.contains(NothingWritten), qPrintable(message));
    }
    // An empty text would split into one empty word here, so a case has to name at least one
    // control.
    for (const QString &word : shows.split(QLatin1Char(' '))) {
        const QByteArray name = word.section(QLatin1Char('='), 0, 0).toLatin1();
        QCOMPARE(h.text(name.constData()), word.section(QLatin1Char('='), 1));
    }
    QCOMPARE(h.storedRows(), stored);
}

// Another program writing to the log holds its lock: the save waits the
// driver's time, then is told as a failed save, and the next Return after
// the lock is gone writes the page.
void TestEdges::saveUnderALockHeldElsewhere()
{
    WindowHarness h;
    h.seed({Sample, day(2, "2024/05/10", QStringLiteral("KA1H=140"))});
    h.start();
    h.focus("p201ka1hE");
    h.type("p201ka1hE", QStringLiteral("138"));
    {
        Outside side(h);
        // BEGIN IMMEDIATE takes the write lock at once without changing a row, so the save meets a
        // locked file whose content is still as seeded.
        QVERIFY(side.exec(QStringLiteral("BEGIN IMMEDIATE")));
        h.keyToFocused(Qt::Key_Return);
        QCOMPARE(h.modals().count(), 1);
        const QString message = h.modals().texts().first();
        QVERIFY2(message.contains(NothingWritten) && message.contains(QStringLiteral("locked")), qPrintable(message));
        QCOMPARE(h.text("p201ka1hE"), QStringLiteral("138"));
        // The lock must go before the second Return, and the transaction wrote nothing, so the
        // expected rows depend on the window's save alone.
        QVERIFY(side.exec(QStringLiteral("ROLLBACK")));
    }
    h.keyToFocused(Qt::Key_Return);
    // The count is still 1: the second save added no message of its own.
    QCOMPARE(h.modals().count(), 1);
    QCOMPARE(h.storedRows(), (QStringList{Sample, day(2, "2024/05/10", QStringLiteral("KA1H=138"))}));
}

void TestEdges::pastedTextStaysOnOneLine_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");

    QTest::newRow("CR LF") << QStringLiteral("朝\r\n昼") << QStringLiteral("朝 昼");
    QTest::newRow("LF and CR") << QStringLiteral("朝\n昼\r夜") << QStringLiteral("朝 昼 夜");
    // Two breaks give two blanks, while the CR LF pair above counts as one break and gives one.
    QTest::newRow("two line breaks") << QStringLiteral("朝\n\n昼") << QStringLiteral("朝  昼");
    QTest::newRow("Unicode line and paragraph separators")
        << QStringLiteral("朝\u2028昼\u2029夜") << QStringLiteral("朝 昼 夜");
    // The length of 3 is passed because the NUL would otherwise end the text after its first
    // character.
    QTest::newRow("NUL") << QString::fromUtf16(u"朝\0昼", 3) << QStringLiteral("朝昼");
    // The literal is split before b because a hexadecimal escape takes in all hex digits that
    // follow, and b is one.
    QTest::newRow("other control characters") << QStringLiteral("a\x01\x1b\x7f"
                                                                "b")
                                              << QStringLiteral("ab");
    QTest::newRow("tab kept") << QStringLiteral("a\tb") << QStringLiteral("a\tb");
    QTest::newRow("a trailing line break") << QStringLiteral("memo\n") << QStringLiteral("memo ");
}

// Pasted into the memo over its text, then saved with Return.
void TestEdges::pastedTextStaysOnOneLine()
{
    QFETCH(QString, pasted);
    QFETCH(QString, stored);

    WindowHarness h;
    h.seed({Sample, day(2, "2024/05/10", QStringLiteral("MEM=old"))});
    h.start();
    h.focus("p220memE");
    // With the old memo selected, the paste replaces it; otherwise "old" would remain in the
    // result.
    h.edit("p220memE")->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    h.keyToFocused(Qt::Key_V, Qt::ControlModifier);
    // Checked before Return as well, so the cleaning is seen to happen at the paste and not at the
    // save.
    QCOMPARE(h.text("p220memE"), stored);
    h.keyToFocused(Qt::Key_Return);

    QCOMPARE(h.modals().texts(), QStringList());
    // The memo holds blanks, which the row words cannot.
    QCOMPARE(h.storedRows(), (QStringList{Sample, RecordRows::day(2, u"2024/05/10"_s, {{u"MEM"_s, stored}})}));
}

QTEST_MAIN(TestEdges)
#include "tst_edges.moc"
