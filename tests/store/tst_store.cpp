/*
 * Runs the store against real SQLite files, with a temporary working directory for each test. A
 * Tdm holds the connection and a Store works on it: uqCdb opens or creates SQDB.DB, then stnm, swh
 * and record are filled in, ucSql turns them into a statement in sqw, and uexSql runs it. The
 * order matters, because ucSql takes whatever those fields hold at that moment, and tests set them
 * again between statements. Results are read back through plain queries on the same connection,
 * through RecordList, or as a hash of the whole file where not one byte may change.
 */
#include "RecordRows.h"
#include "RecordingNotifier.h"
#include "TempWorkDir.h"
#include "core/AppError.h"
#include "store/DayRecord.h"
#include "store/RecordList.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// An unreadable file gives an empty array, which no SHA-256 digest equals, so it cannot pass for a
// file that was read.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Each row becomes one string with its cells joined by '|', so a whole table compares as a string
// list. A null cell is written as NULL because toString() would make it look like an empty text. A
// failed query gives the single row "error", which keeps it apart from a table without rows, for
// which the list is empty.
QStringList rows(Tdm &dm, const QString &sql)
{
    QSqlQuery q(dm.csq());
    if (!q.exec(sql))
        return {QStringLiteral("error")};
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A day record from its first values in the description's order, the rest
// empty.
DayRecord dayOf(const QStringList &values)
{
    // Values are matched by position alone: the first is the record number, the second the date,
    // the third the first reading. Fields past the end of the list keep the empty text of a new
    // DayRecord.
    DayRecord day;
    for (int i = 0; i < int(values.size()); ++i)
        day.at(i) = values.at(i);
    return day;
}

// The sample record as rows() gives it back.
QString sampleRow()
{
    // The sample text leaves a cell empty where the table holds null, while rows() writes NULL
    // there. split() keeps empty parts, so every cell stays at its column's position.
    QStringList cells = RecordRows::sample.split(QLatin1Char('|'));
    for (QString &cell : cells) {
        if (cell.isEmpty())
            cell = QStringLiteral("NULL");
    }
    return cells.join(QLatin1Char('|'));
}

} // namespace

// Qt Test calls the private slots in this order, and a slot with a _data partner once for each row
// of it. No slot relies on an earlier one, since each makes its own directory, connection and
// store.
class TestStore : public QObject
{
    Q_OBJECT
private slots:
    void newFileIsProvisioned();
    void secondStartAddsNothing();
    void emptyTableGetsSampleRowAgain();
    void fileWithTablesButNoDictionaryIsAnError();
    void foreignFileIsLeftUntouched();
    void unknownTableIsReported();
    void statementTexts_data();
    void statementTexts();
    void insertRoundTrip_data();
    void insertRoundTrip();
    void nonNumberGivesTheStatementUp();
    void failedStatementRollsBack();
    void dayRecordRoundTripsEveryField();
    void quoteInNumberOrDateChangesNoStatement_data();
    void quoteInNumberOrDateChangesNoStatement();

    void nextNumber_data();
    void nextNumber();
    void numbersOutsideTheirRangeAreRefused_data();
    void numbersOutsideTheirRangeAreRefused();
    void updateMustChangeExactlyOneRecord_data();
    void updateMustChangeExactlyOneRecord();
    void dictionaryIsCheckedAtStart_data();
    void dictionaryIsCheckedAtStart();
    void dictionaryChangedSinceTheStartIsRefused_data();
    void dictionaryChangedSinceTheStartIsRefused();
    void startErrorsNameTheFileAndTheStep_data();
    void startErrorsNameTheFileAndTheStep();
};

void TestStore::newFileIsProvisioned()
{
    // Declared before the Tdm, so it is destroyed after it and the directory outlives the
    // connection to the file inside. The directory is also the current one: the store opens
    // SQDB.DB by its bare name and dir.file() finds the same file.
    TempWorkDir dir;
    Tdm dm;
    RecordingNotifier notifier;
    Store store(dm, &notifier);
    store.uqCdb();
    QVERIFY(QFile::exists(dir.file(QStringLiteral("SQDB.DB"))));
    // One dictionary row for each of the 22 columns of the record table.
    QCOMPARE(rows(dm, QStringLiteral("select count(*) from AAATST")), QStringList{QStringLiteral("22")});
    QCOMPARE(rows(dm, QStringLiteral("select * from IBPLG")), QStringList{sampleRow()});
    // Asks SQLite for the storage class, because the text of a cell alone does not tell a real
    // from a text such as '60.0'.
    QCOMPARE(rows(dm, QStringLiteral("select typeof(TG) from IBPLG")), QStringList{QStringLiteral("real")});
    QCOMPARE(store.stdb, QStringLiteral("csq"));
    QCOMPARE(store.stnm, QStringLiteral("IBPLG"));
    // Back at 0 after the start: whatever raised the notifier's depth on the way has lowered it
    // again.
    QCOMPARE(notifier.depth, 0);
    QVERIFY(notifier.messages.isEmpty());
}

void TestStore::secondStartAddsNothing()
{
    TempWorkDir dir;
    {
        // The block ends the first connection before the second start opens the file. The Store
        // refers to the Tdm, so it is declared later and destroyed first; the same order holds in
        // the other tests.
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
        store.uqCtbl(1); // start-up runs the check twice
    }
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    // A sample row added a second time would show here as a second 1, and a second registration of
    // the table as a count of 2 below.
    QCOMPARE(rows(dm, QStringLiteral("select CNT from IBPLG")), QStringList{QStringLiteral("1")});
    QCOMPARE(rows(dm, QStringLiteral("select count(*) from AAATBN")), QStringList{QStringLiteral("1")});
}

void TestStore::emptyTableGetsSampleRowAgain()
{
    TempWorkDir dir;
    {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
        // Only the records go; the dictionary and the table stay. The next start must therefore
        // fill an existing empty table, which is another case than a new file.
        QSqlQuery(dm.csq()).exec(QStringLiteral("delete from IBPLG"));
    }
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    QCOMPARE(rows(dm, QStringLiteral("select * from IBPLG")), QStringList{sampleRow()});
}

void TestStore::fileWithTablesButNoDictionaryIsAnError()
{
    TempWorkDir dir;
    {
        Tdm dm;
        // Makes a valid SQLite file without going through uqCdb, so it holds a table but no
        // dictionary.
        dm.connect(QStringLiteral("SQDB.DB"));
        QSqlQuery(dm.csq()).exec(QStringLiteral("create table OTHER (X integer)"));
    }
    Tdm dm;
    Store store(dm, nullptr);
    QVERIFY_THROWS_EXCEPTION(AppError, store.uqCdb());
    // OTHER as the only entry shows that the start gave up before creating any table. The query
    // uses the same dm, whose connection is still open after the throw.
    QCOMPARE(rows(dm, QStringLiteral("select name from sqlite_master")), QStringList{QStringLiteral("OTHER")});
}

void TestStore::foreignFileIsLeftUntouched()
{
    TempWorkDir dir;
    QFile f(dir.file(QStringLiteral("SQDB.DB")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Bytes without the SQLite header: the file exists and has a size, but is no database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    const QByteArray before = fileHash(f.fileName());
    Tdm dm;
    Store store(dm, nullptr);
    try {
        store.uqCdb();
        // QFAIL leaves the test function by returning, so the catch below sees only what uqCdb
        // threw. The other tests with this try block work the same way.
        QFAIL("a foreign file opened as a log");
    } catch (const AppError &e) {
        QVERIFY2(e.text().startsWith(QStringLiteral("SQDB.DB を開けませんでした")), qPrintable(e.text()));
    }
    // Closes the connection first, so the hash covers what remains in the file once SQLite has let
    // go of it.
    dm.disconnect();
    QCOMPARE(fileHash(f.fileName()), before);
}

// Reported to the caller, for the window's guard to show; the store shows
// nothing itself.
void TestStore::unknownTableIsReported()
{
    TempWorkDir dir;
    Tdm dm;
    RecordingNotifier notifier;
    Store store(dm, &notifier);
    store.uqCdb();
    store.stnm = QStringLiteral("NOPE");
    // A marker: finding it afterwards proves that ucSql threw before it touched the statement, so
    // a caller never holds a half-built one.
    store.sqw = QStringLiteral("unchanged");
    try {
        store.ucSql(1);
        QFAIL("a statement was built on an unknown table");
    } catch (const AppError &e) {
        QCOMPARE(e.text(), QStringLiteral("NOPE ﾃｰﾌﾞﾙ名が見つかりません"));
    }
    QVERIFY(notifier.messages.isEmpty());
    QCOMPARE(store.sqw.text, QStringLiteral("unchanged"));
}

// The ids choose the statement: 1 select, 2 insert, 3 update, 4 delete, 6 create. The texts are
// compared character for character, so the leading, trailing and doubled blanks are part of what
// is expected.
void TestStore::statementTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("swh");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QVariantList>("bound");

    const QString names = RecordRows::columns.join(QStringLiteral(", "));
    const QVariant null;
    // What insert and update bind, in the description's order. Number and readings are 64-bit
    // integers, the weight is a double, the rest are texts, and an empty field is a null. The
    // quote in the memo stays single, as a bound value needs no doubling.
    const QVariantList values{3LL,   QStringLiteral("2024/05/10"),
                              120LL, 80LL,
                              null,  null,
                              null,  null,
                              null,  null,
                              null,  null,
                              null,  null,
                              59.8,  QStringLiteral("○"),
                              null,  null,
                              null,  null,
                              null,  QStringLiteral("it's")};
    QTest::newRow("select, no clause") << 1 << QString()
                                       << QStringLiteral(" select ") + names + QStringLiteral(" from IBPLG")
                                       << QVariantList();
    // The clause in swh is appended as it stands, so it has to bring its own leading blank.
    QTest::newRow("select, ordered") << 1 << QStringLiteral(" order by CNT ")
                                     << QStringLiteral(" select ") + names + QStringLiteral(" from IBPLG order by CNT ")
                                     << QVariantList();
    QTest::newRow("insert") << 2 << QString()
                            << QStringLiteral(" insert into IBPLG ( ") + names
            + QStringLiteral(" ) values ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? ) ")
                            << values;
    // There are 22 placeholders for 22 bound values. The number in the where clause is part of
    // swh's text and adds no value of its own.
    QTest::newRow("update") << 3 << QStringLiteral(" where cnt = 3")
                            << QStringLiteral(" update IBPLG set CNT = ?, DT = ?, KA1H = ?, KA1L = ?, KA1M = ?, "
                                              "KA2H = ?, KA2L = ?, KA2M = ?, KY1H = ?, KY1L = ?, KY1M = ?, KY2H "
                                              "= ?, KY2L = ?, KY2M = ?, TG = ?, SJ1 = ?, SJ2 = ?, SJ3 = ?, "
                                              "FYA = ?, FYH = ?, FYY = ?, MEM = ? where cnt = 3")
                            << values;
    // Delete takes only the table name and the clause; the filled record adds nothing to the bound
    // values.
    QTest::newRow("delete") << 4 << QStringLiteral(" where cnt = 3")
                            << QStringLiteral(" delete from IBPLG where cnt = 3") << QVariantList();
    // The column list comes from the dictionary: text kinds carry their length, as in nchar (10),
    // while integer and real carry none.
    QTest::newRow("create")
        << 6 << QString()
        << QStringLiteral(
               " create table if not exists IBPLG( CNT integer,  DT nchar (10) ,  KA1H integer,  KA1L integer,  KA1M "
               "integer,  KA2H integer,  KA2L integer,  KA2M integer,  KY1H integer,  KY1L integer,  KY1M integer,  "
               "KY2H integer,  KY2L integer,  KY2M integer,  TG real,  SJ1 nchar (2) ,  SJ2 nchar (2) ,  SJ3 nchar (2) "
               ",  FYA nchar (2) ,  FYH nchar (2) ,  FYY nchar (2) ,  MEM nchar (200) ) ")
        << QVariantList();
}

void TestStore::statementTexts()
{
    QFETCH(int, id);
    QFETCH(QString, swh);
    QFETCH(QString, expected);
    QFETCH(QVariantList, bound);
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    // Position decides the column: the ten empty entries after 80 are KA1M to KY2M, then come the
    // weight and SJ1, five more empty marks, and the memo as the 22nd.
    store.record = dayOf({QStringLiteral("3"),
                          QStringLiteral("2024/05/10"),
                          QStringLiteral("120"),
                          QStringLiteral("80"),
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          QStringLiteral("59.8"),
                          QStringLiteral("○"),
                          {},
                          {},
                          {},
                          {},
                          {},
                          QStringLiteral("it's")});
    store.stnm = QStringLiteral("IBPLG");
    store.swh = swh;
    store.ucSql(id);
    QCOMPARE(store.sqw.text, expected);
    QCOMPARE(store.sqw.values, bound);
    // Still 22 after building: ucSql must leave one entry for each column, not add to those the
    // start had read.
    QCOMPARE(dm.qst.size(), 22);
}

void TestStore::insertRoundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // Leading zeros vanish because the reading is stored as an integer: 0070 comes back as 70.
    QTest::newRow("reading with zeros") << QStringLiteral("KA1H") << QStringLiteral("0070") << QStringLiteral("70");
    QTest::newRow("weight keeps its decimal")
        << QStringLiteral("TG") << QStringLiteral("60.0") << QStringLiteral("60.0");
    QTest::newRow("weight with zero") << QStringLiteral("TG") << QStringLiteral("055.5") << QStringLiteral("55.5");
    // The column is a real, so a whole weight comes back with a decimal, here 60.0.
    QTest::newRow("whole weight") << QStringLiteral("TG") << QStringLiteral("60") << QStringLiteral("60.0");
    // The list shows a null as an empty text, which is why both the typed and the stored value are
    // empty here.
    QTest::newRow("empty is NULL") << QStringLiteral("KA1H") << QString() << QString();
    QTest::newRow("quote intact") << QStringLiteral("MEM") << QStringLiteral("O'Neil, 'x'")
                                  << QStringLiteral("O'Neil, 'x'");
    QTest::newRow("emoji") << QStringLiteral("MEM") << QStringLiteral("良い😀") << QStringLiteral("良い😀");
    // The memo column is 200 long, and a longer text is cut, not refused.
    QTest::newRow("long memo cut") << QStringLiteral("MEM") << QString(100000, QLatin1Char('a'))
                                   << QString(200, QLatin1Char('a'));
    // The length counts UTF-16 units and an emoji takes two. With 199 letters before it, a cut at
    // 200 would keep only the first half of the pair, so the whole emoji goes and 199 units
    // remain.
    QTest::newRow("cut keeps pairs whole")
        << QStringLiteral("MEM") << QString(199, QLatin1Char('a')) + QStringLiteral("😀b")
        << QString(199, QLatin1Char('a'));
    // Here 198 letters and the two units of the emoji make exactly 200: the pair stays and only
    // the b is dropped.
    QTest::newRow("pair fits") << QStringLiteral("MEM") << QString(198, QLatin1Char('a')) + QStringLiteral("😀b")
                               << QString(198, QLatin1Char('a')) + QStringLiteral("😀");
}

void TestStore::insertRoundTrip()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    // Number 2, since the sample row already has 1 and the look-up below must find a single
    // record.
    store.record = dayOf({QStringLiteral("2"), QStringLiteral("2024/05/10")});
    // The column under test is set by name over the otherwise almost empty record, so a failure
    // points to that field.
    store.record[RecordFields::at(column)] = typed;
    store.stnm = QStringLiteral("IBPLG");
    store.ucSql(2);
    QVERIFY(store.uexSql());
    RecordList list;
    list.reload(dm.csq(), QStringLiteral("select ") + column + QStringLiteral(" from IBPLG where CNT = 2"));
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.text(0, 0), stored);
}

void TestStore::nonNumberGivesTheStatementUp()
{
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    // The third value lands in KA1H, which takes an integer. The number is that of the sample row,
    // so an update that ran in spite of the refusal would overwrite the sample and show in the
    // last check.
    store.record = dayOf({QStringLiteral("1"), QStringLiteral("記入例"), QStringLiteral("abc")});
    store.stnm = QStringLiteral("IBPLG");
    store.swh = QStringLiteral(" where cnt = 1");
    store.ucSql(3);
    // A value that does not fit its field makes ucSql leave the statement empty and put the reason
    // in rejection(), without throwing. uexSql then returns false for the empty statement, so a
    // caller that checks only its result still notices.
    QVERIFY(store.sqw.isEmpty());
    QVERIFY(store.rejection().contains(QStringLiteral("朝1回目 高")));
    QVERIFY(store.rejection().contains(QStringLiteral("abc")));
    QVERIFY(!store.uexSql());
    QCOMPARE(rows(dm, QStringLiteral("select * from IBPLG")), QStringList{sampleRow()});
}

void TestStore::failedStatementRollsBack()
{
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    store.record = dayOf({QStringLiteral("2"), QStringLiteral("2024/05/10")});
    // No table name is set here: the start leaves stnm at IBPLG.
    store.ucSql(2);
    QVERIFY(store.uexSql());
    // Hashes are taken with the connection closed. The store keeps its reference to dm, so it
    // works again once dm has reconnected.
    dm.disconnect();
    const QByteArray before = fileHash(dir.file(QStringLiteral("SQDB.DB")));
    dm.connect(QStringLiteral("SQDB.DB"));
    // Fails on the second row after the first was changed: none of it may stay.
    store.sqw =
        QStringLiteral(" update IBPLG set KA1H = case when CNT = 2 then abs(-9223372036854775807 - 1) else 1 end ");
    // The sample row with CNT 1 gets KA1H = 1 first. For CNT 2, abs() is given
    // -9223372036854775808, whose positive counterpart does not fit in 64 bits, and SQLite raises
    // an integer overflow in the middle of the update.
    QVERIFY(!store.uexSql());
    QVERIFY(!store.lastError().isEmpty());
    // This one fails earlier, when SQLite resolves the column names, and must be told in the same
    // way through lastError().
    store.sqw = QStringLiteral(" insert into IBPLG ( CNT, NOPE ) values ( 9, 1 ) ");
    QVERIFY(!store.uexSql());
    QVERIFY(store.lastError().contains(QStringLiteral("NOPE")));
    dm.disconnect();
    // Equal bytes, not just equal rows: neither of the two failures may leave a trace in the file.
    QCOMPARE(fileHash(dir.file(QStringLiteral("SQDB.DB"))), before);
}

// Every field of the description, each with a value of its kind, is
// written and read back as it was: by an insert, then by an update under
// the record's number with every value changed.
void TestStore::dayRecordRoundTripsEveryField()
{
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    store.stnm = QStringLiteral("IBPLG");
    // Builds one of two days that differ in every field but the number: n is 0 for the inserted
    // day and 1 for the one that replaces it. Filling by kind means that a field added to the
    // description is covered too, as long as its kind is one of these.
    auto dayFor = [](int n) {
        DayRecord day;
        for (const RecordField &field : RecordFields::all()) {
            QString &value = day[field];
            switch (field.kind) {
            case RecordField::Kind::RecordNumber:
                // The same for both days, because the update below finds its record by this
                // number.
                value = QStringLiteral("7");
                break;
            case RecordField::Kind::Date:
                value = QStringLiteral("2024/05/1%1").arg(n);
                break;
            case RecordField::Kind::Reading: {
                // The measure is used as an index starting at 1, so the first entry only fills the
                // place of 0.
                const int base[] = {0, 120, 80, 60}; // by measure: high, low, pulse
                // The measure, the day and the reading each move the value, so a swap of two
                // columns would show. KY2L on the second day is 80 + 10 * 1 + 3 = 93, inside the
                // range that readings are held to.
                value = QString::number(base[int(field.measure)] + 10 * n + field.reading);
                break;
            }
            case RecordField::Kind::Weight:
                // Gives 60.5 and 61.5: a half is exact in binary, so the weight comes back with
                // the same digits.
                value = QStringLiteral("6%1.5").arg(n);
                break;
            case RecordField::Kind::Symptom:
            case RecordField::Kind::Medication:
                value = QString::fromUtf16(n == 0 ? u"○" : u"×");
                break;
            case RecordField::Kind::Memo:
                // Both kinds of quote, a comma, Japanese text and a surrogate pair, which are the
                // characters most easily damaged between the field and the file.
                value = QStringLiteral("it's, \"メモ%1\" 😀").arg(n);
                break;
            }
        }
        return day;
    };
    const DayRecord first = dayFor(0);
    store.record = first;
    store.ucSql(2);
    // The argument is the number of records the statement must change. Both texts go into the
    // message because a failure may come from ucSql, through rejection(), or from the run, through
    // lastError().
    QVERIFY2(store.uexSql(1), qPrintable(store.rejection() + store.lastError()));
    // Taken straight after the insert. CNT is an ordinary column and not the rowid, so the update
    // leaves the row's id alone and the same id serves both read-backs.
    const qlonglong row = store.lastRowId();
    QCOMPARE(DayRecord::fromTexts(store.recordTexts(row)), first);

    const DayRecord second = dayFor(1);
    store.record = second;
    store.swh = Store::numberIs(QStringLiteral("7"));
    store.ucSql(3);
    QVERIFY2(store.uexSql(1), qPrintable(store.rejection() + store.lastError()));
    QCOMPARE(DayRecord::fromTexts(store.recordTexts(row)), second);
    // A check against a literal: the comparisons above look up fields the same way on both sides
    // and would not notice if both sides went wrong together.
    QCOMPARE(DayRecord::fromTexts(store.recordTexts(row))[RecordFields::at(u"KY2L")], QStringLiteral("93"));
}

void TestStore::quoteInNumberOrDateChangesNoStatement_data()
{
    QTest::addColumn<QString>("text");

    // Pasted between quotes, this would give cnt = '2' or '1'='1', which holds for every record.
    QTest::newRow("always true") << QStringLiteral("2' or '1'='1");
    // Pasted in, the quote would close the text and the two dashes would turn the rest of the
    // statement into a comment.
    QTest::newRow("comment") << QStringLiteral("2'--");
    QTest::newRow("second statement") << QStringLiteral("2'; delete from IBPLG; --");
}

// A record number or date text is only ever a value: the look-up of a day
// finds nothing, a delete or update under the number changes nothing, and
// a date stored with a quote is stored as typed.
void TestStore::quoteInNumberOrDateChangesNoStatement()
{
    QFETCH(QString, text);
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    store.stnm = QStringLiteral("IBPLG");
    QSqlQuery q(dm.csq());
    // A real record 2 on a real date, so that each text begins like a number that exists and the
    // look-up with the date prefixed begins like a date that exists.
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (2, '2024/05/10', 120)")));
    const QStringList before = rows(dm, QStringLiteral("select * from IBPLG order by CNT"));

    QCOMPARE(store.recordNumberOf(text), QString());
    QCOMPARE(store.recordNumberOf(QStringLiteral("2024/05/10") + text), QString());
    store.swh = Store::numberIs(text);
    store.ucSql(4);
    // False because the clause matches no record and one was required. The record list further
    // down confirms that nothing was deleted.
    QVERIFY(!store.uexSql(1));
    store.record = dayOf({QStringLiteral("2"), QStringLiteral("2024/05/10"), QStringLiteral("130")});
    // swh still holds the clause built from the text, while the record itself is valid, so the
    // clause alone must keep the update from changing anything.
    store.ucSql(3);
    QVERIFY(!store.uexSql(1));
    QCOMPARE(rows(dm, QStringLiteral("select * from IBPLG order by CNT")), before);

    // DT is ten long, so the text is shortened beforehand to compare equal to what is stored: "2'
    // or '1'='1" becomes "2' or '1'=", and "2'--" stays whole.
    store.record = dayOf({QStringLiteral("3"), text.left(10)});
    // Drops the clause left over from the delete and the update, so that the insert starts without
    // one.
    store.swh.clear();
    store.ucSql(2);
    QVERIFY(store.uexSql(1));
    QCOMPARE(store.recordNumberOf(text.left(10)), QStringLiteral("3"));
    QCOMPARE(rows(dm, QStringLiteral("select DT from IBPLG where CNT = 3")), QStringList{text.left(10)});
}

// A log whose record numbers were changed from outside.
void TestStore::nextNumber_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<qlonglong>("next"); // 0: none can be given

    QTest::newRow("numbers 1 to 3") << QStringList{} << 4LL;
    // The next number follows the highest one; the gap from 3 to 6 is not filled.
    QTest::newRow("a gap: 1, 2, 7") << QStringList{QStringLiteral("update IBPLG set CNT = 7 where CNT = 3")} << 8LL;
    // SQLite sorts every text after every number, so a plain maximum would return 'x'. Only the
    // integers 1 and 2 count, which gives 3.
    QTest::newRow("a text number sorts above the numbers")
        << QStringList{QStringLiteral("update IBPLG set CNT = 'x' where CNT = 3")} << 3LL;
    // 7.5 cannot become an integer without loss, so it stays a real in the integer column. It is
    // passed over like a text, and the highest integer is 2.
    QTest::newRow("a real number") << QStringList{QStringLiteral("update IBPLG set CNT = 7.5 where CNT = 3")} << 3LL;
    // The numbers turn into n1, n2 and n3. No integer is left, and numbering begins at 1 as in an
    // empty table.
    QTest::newRow("only text numbers") << QStringList{QStringLiteral("update IBPLG set CNT = 'n' || CNT")} << 1LL;
    // The upper edge: the highest number plus one is exactly the largest 64-bit integer and may
    // still be given.
    QTest::newRow("the largest number but one")
        << QStringList{QStringLiteral("update IBPLG set CNT = 9223372036854775806 where CNT = 3")}
        << 9223372036854775807LL;
    QTest::newRow("the largest number") << QStringList{QStringLiteral(
        "update IBPLG set CNT = 9223372036854775807 where CNT = 3")}
                                        << 0LL;
}

void TestStore::nextNumber()
{
    QFETCH(QStringList, changes);
    QFETCH(qlonglong, next);
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    QSqlQuery q(dm.csq());
    // Together with the sample row this makes records 1, 2 and 3, the state that the changes start
    // from.
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT) values (2, '2024/05/01'), (3, '2024/05/02')")));
    for (const QString &sql : changes)
        QVERIFY2(q.exec(sql), qPrintable(sql));
    RecordList list;
    RecordLoader loader(store, list);
    // One more than the largest integer would overflow, so the loader must throw, with a text that
    // names the record number, and give no number at all.
    if (next == 0) {
        try {
            loader.nextNumber();
            QFAIL("a number past the largest was given");
        } catch (const AppError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("記録番号")), qPrintable(e.text()));
        }
    } else {
        QCOMPARE(loader.nextNumber(), next);
    }
}

void TestStore::numbersOutsideTheirRangeAreRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    // Read back as text, so the column also fixes the written form: 300.0 for a weight, 300 for a
    // reading.
    QTest::addColumn<QString>("stored"); // empty: refused

    // Readings and the weight hold what a body can have.
    QTest::newRow("highest reading") << "KA1H"
                                     << "300"
                                     << "300";
    QTest::newRow("reading past the highest") << "KA1H"
                                              << "301"
                                              << "";
    QTest::newRow("a typed extra digit") << "KA1H"
                                         << "1477"
                                         << "";
    QTest::newRow("lowest reading") << "KY2M"
                                    << "20"
                                    << "20";
    QTest::newRow("reading below the lowest") << "KY2M"
                                              << "19"
                                              << "";
    QTest::newRow("a negative reading") << "KY2M"
                                        << "-120"
                                        << "";
    // Too long even for a 64-bit integer, so the conversion must fail cleanly and not wrap round
    // into the allowed range. With 400 digits, as in the next row, a double would overflow as
    // well.
    QTest::newRow("reading of 20 digits") << "KA2L"
                                          << "12345678901234567890"
                                          << "";
    QTest::newRow("reading of 400 digits") << "KA1M" << QString(400, QLatin1Char('9')) << "";
    QTest::newRow("a fraction of a reading") << "KA1H"
                                             << "120.5"
                                             << "";
    // A fraction is judged by its value: 120.00 is the whole number 120, while the 120.5 above has
    // no integer form.
    QTest::newRow("a fraction of zeros is whole") << "KA1H"
                                                  << "120.00"
                                                  << "120";
    // The length of the text does not decide: without its leading zeros this is 120.
    QTest::newRow("leading zeros inside") << "KA1H"
                                          << "000000000000000000000120"
                                          << "120";
    QTest::newRow("highest weight") << "TG"
                                    << "300.0"
                                    << "300.0";
    QTest::newRow("weight past the highest") << "TG"
                                             << "300.1"
                                             << "";
    QTest::newRow("weight with two decimals") << "TG"
                                              << "60.25"
                                              << "";
    // A second decimal is accepted when it is zero, since no digit is lost, whereas 60.25 above
    // would have to be rounded.
    QTest::newRow("two decimals ending in zero") << "TG"
                                                 << "60.50"
                                                 << "60.5";
    QTest::newRow("lowest weight") << "TG"
                                   << "10"
                                   << "10.0";
    QTest::newRow("weight below the lowest") << "TG"
                                             << "9.9"
                                             << "";
    QTest::newRow("weight of 20 digits") << "TG"
                                         << "12345678901234567890"
                                         << "";
    // Record numbers have no narrower range than the 64-bit integer itself: 9223372036854775807 is
    // stored, and one more is refused.
    QTest::newRow("largest record number") << "CNT"
                                           << "9223372036854775807"
                                           << "9223372036854775807";
    QTest::newRow("record number past the largest") << "CNT"
                                                    << "9223372036854775808"
                                                    << "";
    // What is no number never reaches the file.
    QTest::newRow("full-width digits") << "KA1H"
                                       << "１２０"
                                       << "";
    QTest::newRow("record number of two points") << "CNT"
                                                 << "1.2.3"
                                                 << "";
    QTest::newRow("record number with a statement") << "CNT"
                                                    << "1); drop table IBPLG; --"
                                                    << "";
}

// Refused before any statement is built, with the field named as the page
// names it and the value.
void TestStore::numbersOutsideTheirRangeAreRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    store.record = dayOf({QStringLiteral("2"), QStringLiteral("2024/05/10")});
    // Set after the number and date, so for the CNT rows it replaces the 2 given just above.
    store.record[RecordFields::at(column)] = value;
    store.stnm = QStringLiteral("IBPLG");
    store.ucSql(2);
    if (stored.isEmpty()) {
        QVERIFY(store.sqw.isEmpty());
        // The message has to use the name shown on the page, not the column's name, together with
        // the value as it was typed.
        const QString name = RecordFields::at(column).pageName();
        QVERIFY2(store.rejection().contains(name) && store.rejection().contains(value), qPrintable(store.rejection()));
        QVERIFY(!store.uexSql());
        QCOMPARE(rows(dm, QStringLiteral("select * from IBPLG")), QStringList{sampleRow()});
        return;
    }
    QVERIFY(store.uexSql());
    // When CNT itself is under test, the new record no longer has number 2. It is then found as
    // the one that is not the sample row.
    const QString where =
        column == QLatin1String("CNT") ? QStringLiteral(" where CNT <> 1") : QStringLiteral(" where CNT = 2");
    // The cast lets SQLite write the number, so a real keeps its .0 and the largest integer keeps
    // all its digits.
    QCOMPARE(rows(dm, QStringLiteral("select CAST(%1 AS TEXT) from IBPLG").arg(column) + where), QStringList{stored});
}

void TestStore::updateMustChangeExactlyOneRecord_data()
{
    QTest::addColumn<QString>("outside"); // what was done to the file from outside
    QTest::addColumn<QString>("told");

    // Removed and renumbered records look alike to the update: no record matches number 2, so the
    // count is 0 where 1 is required.
    QTest::newRow("record removed") << "delete from IBPLG where CNT = 2"
                                    << "見つかりません";
    QTest::newRow("record renumbered") << "update IBPLG set CNT = 9 where CNT = 2"
                                       << "見つかりません";
    // The update would match two records under number 2. The message must give that count, and
    // both changes must be taken back.
    QTest::newRow("two records under one number") << "insert into IBPLG (CNT, DT, KA1H) values (2, '2024/05/11', 99)"
                                                  << "2 件";
}

void TestStore::updateMustChangeExactlyOneRecord()
{
    QFETCH(QString, outside);
    QFETCH(QString, told);
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    QSqlQuery q(dm.csq());
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (2, '2024/05/10', 120)")));
    QVERIFY(q.exec(outside));
    // Sorted by date as well, because in one of the cases two records share a number and CNT alone
    // would leave their order open.
    const QStringList before = rows(dm, QStringLiteral("select * from IBPLG order by CNT, DT"));

    store.record = dayOf({QStringLiteral("2"), QStringLiteral("2024/05/10"), QStringLiteral("135")});
    store.stnm = QStringLiteral("IBPLG");
    // The number is quoted, yet it matches: CNT is an integer column, so SQLite converts the text
    // '2' to a number before comparing.
    store.swh = QStringLiteral(" where cnt = '2'");
    store.ucSql(3);
    // The statement was built, so the refusal must come from the count of changed records during
    // the run and not from ucSql.
    QVERIFY(!store.sqw.isEmpty());
    QVERIFY(!store.uexSql(1));
    QVERIFY2(store.lastError().contains(told), qPrintable(store.lastError()));
    QCOMPARE(rows(dm, QStringLiteral("select * from IBPLG order by CNT, DT")), before);
}

void TestStore::dictionaryIsCheckedAtStart_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("told"); // empty: the start goes on

    // With the table gone, the start has to create it from the dictionary. Rows that use this show
    // that the lengths are also checked when there is no table to compare with.
    const QString dropTable = QStringLiteral("drop table IBPLG");
    QTest::newRow("as provisioned") << QStringList{} << "";
    // Only text kinds need a length; the memo without one, further down, is refused.
    QTest::newRow("a number without a length")
        << QStringList{QStringLiteral("update AAATST set LN = NULL where CNAM = 'KA1H'")} << "";
    QTest::newRow("a text kind named varchar")
        << QStringList{QStringLiteral("update AAATST set KT = 'varchar' where CNAM = 'MEM'")} << "";
    QTest::newRow("date of length 0") << QStringList{QStringLiteral("update AAATST set LN = 0 where CNAM = 'DT'")}
                                      << "DT";
    // A date such as 2024/05/10 has ten characters, so a length of 9 would cut off its last digit.
    QTest::newRow("date of length 9") << QStringList{QStringLiteral("update AAATST set LN = 9 where CNAM = 'DT'")}
                                      << "DT";
    QTest::newRow("date of length 10, table to create")
        << QStringList{QStringLiteral("update AAATST set LN = 10 where CNAM = 'DT'"), dropTable} << "";
    QTest::newRow("memo without a length")
        << QStringList{QStringLiteral("update AAATST set LN = NULL where CNAM = 'MEM'")} << "MEM";
    QTest::newRow("mark of length 0, table to create")
        << QStringList{QStringLiteral("update AAATST set LN = 0 where CNAM = 'SJ2'"), dropTable} << "SJ2";
    QTest::newRow("a column described twice")
        << QStringList{QStringLiteral("insert into AAATST values (23, 1, 1, 23, 'KA1H', 'integer', NULL, 5, 'x')")}
        << "KA1H";
    QTest::newRow("a column not described")
        << QStringList{QStringLiteral("delete from AAATST where CNAM = 'FYH'")} << "FYH";
    // This row and the next cover both directions: a column the table has but the dictionary
    // lacks, and one the dictionary has but the table lacks.
    QTest::newRow("a table column not described")
        << QStringList{QStringLiteral("alter table IBPLG add column EXTRA integer")} << "EXTRA";
    QTest::newRow("a described column the table lacks")
        << QStringList{QStringLiteral("insert into AAATST values (23, 1, 1, 23, 'EXTRA', 'integer', NULL, 5, 'x')")}
        << "EXTRA";
    // Kinds are compared without regard to case, as SQLite does with its type names.
    QTest::newRow("a number kind in capitals")
        << QStringList{QStringLiteral("update AAATST set KT = 'INTEGER' where CNAM = 'KA1H'")} << "";

    // Saves fill the values in the description's order: a dictionary in
    // another order would write the date into the memo.
    const QString swapDateAndMemo =
        QStringLiteral("update AAATST set CNT = case CNAM when 'DT' then 22 else 2 end where CNAM in ('DT', 'MEM')");
    // Both columns are nchar, so kinds alone would not show the swap; it is found by comparing the
    // name at each position.
    QTest::newRow("date and memo swapped")
        << QStringList{swapDateAndMemo} << "2 番目の列は DT(nchar) のはずが、MEM(nchar)です";
    // Without its indexes, without BPSET and with version 0, the file looks like an older log that
    // a start would bring up to date. The check must come before that, as the file may not change
    // when it fails.
    QTest::newRow("date and memo swapped in a log of version 0")
        << QStringList{QStringLiteral("drop index IBPLG_CNT"), QStringLiteral("drop index IBPLG_DT"),
                       QStringLiteral("drop table BPSET"), QStringLiteral("pragma user_version = 0"), swapDateAndMemo}
        << "2 番目の列は DT(nchar) のはずが、MEM(nchar)です";
    QTest::newRow("the weight as an integer")
        << QStringList{QStringLiteral("update AAATST set KT = 'integer' where CNAM = 'TG'")}
        << "15 番目の列は TG(real) のはずが、TG(integer)です";
    QTest::newRow("a reading as text") << QStringList{QStringLiteral(
        "update AAATST set KT = 'nchar', LN = 5 where CNAM = 'KA2L'")}
                                       << "7 番目の列は KA2L(integer) のはずが、KA2L(nchar)です";
    QTest::newRow("a kind no column has")
        << QStringList{QStringLiteral("update AAATST set KT = 'blob' where CNAM = 'CNT'")}
        << "1 番目の列は CNT(integer) のはずが、CNT(blob)です";
    // Nothing follows the missing row that could appear in its place, so this needs a message of
    // its own, unlike FYH above, where the following rows move up.
    QTest::newRow("the last column missing") << QStringList{QStringLiteral("delete from AAATST where CNAM = 'MEM'")}
                                             << "22 番目の列 MEM(nchar) の行がありません";
    // The same change as in the row about a column described twice; here the message must also
    // give the position of the surplus row.
    QTest::newRow("a row past the last column")
        << QStringList{QStringLiteral("insert into AAATST values (23, 1, 1, 23, 'KA1H', 'integer', NULL, 5, 'x')")}
        << "23 番目の行 KA1H は余分です";
    QTest::newRow("a table lacking a described column")
        << QStringList{QStringLiteral("alter table IBPLG drop column FYH")} << "列 FYH は記録テーブルにない列です";
}

// A dictionary that fails is told with its row and rule, and nothing is
// created or written: the file stays byte for byte.
void TestStore::dictionaryIsCheckedAtStart()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, told);
    TempWorkDir dir;
    {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
        QSqlQuery q(dm.csq());
        // Emptied so that a start which goes on has something to write: the sample row must then
        // be back, making the count 1. For a refused start, writing it would change the hash.
        QVERIFY(q.exec(QStringLiteral("delete from IBPLG")));
        for (const QString &sql : changes)
            QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    const QByteArray before = fileHash(dir.file(QStringLiteral("SQDB.DB")));
    Tdm dm;
    Store store(dm, nullptr);
    if (told.isEmpty()) {
        store.uqCdb();
        QCOMPARE(rows(dm, QStringLiteral("select count(*) from IBPLG")), QStringList{QStringLiteral("1")});
        return;
    }
    try {
        store.uqCdb();
        QFAIL("a broken dictionary was taken");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("SQDB.DB")) && e.text().contains(QStringLiteral("AAATST"))
                     && e.text().contains(told),
                 qPrintable(e.text()));
    }
    // The failed start may leave the file open; it is closed before its bytes are compared with
    // those from before.
    dm.disconnect();
    QCOMPARE(fileHash(dir.file(QStringLiteral("SQDB.DB"))), before);
}

void TestStore::dictionaryChangedSinceTheStartIsRefused_data()
{
    QTest::addColumn<int>("build"); // ucSql's id

    // Each of the three kinds of statement must read the dictionary again when it is built, and
    // not rely on what the start or an earlier statement read.
    QTest::newRow("insert") << 2;
    QTest::newRow("update") << 3;
    QTest::newRow("select") << 1;
}

// Another program reorders the dictionary while the log is open: the next
// statement is refused, no value goes into another column.
void TestStore::dictionaryChangedSinceTheStartIsRefused()
{
    QFETCH(int, build);
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    store.record = dayOf({QStringLiteral("1"), QStringLiteral("2024/05/10"), QStringLiteral("120")});
    store.stnm = QStringLiteral("IBPLG");
    store.swh = QStringLiteral(" where CNT = 1");
    // A statement built before the change: the dictionary was read then.
    store.ucSql(build);
    {
        // A second connection under its own name stands in for the other program, so dm takes no
        // part in the change. It takes the path from dm, which makes sure that both use the same
        // file.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(dm.csq().databaseName());
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral(
            "update AAATST set CNT = case CNAM when 'DT' then 22 else 2 end where CNAM in ('DT', 'MEM')")));
    }
    // Qt wants every QSqlDatabase and QSqlQuery of a connection gone before it is removed, hence
    // the block around them.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    try {
        store.ucSql(build);
        QFAIL("a statement was built from the changed dictionary");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("2 番目の列は DT(nchar) のはずが、MEM(nchar)です")),
                 qPrintable(e.text()));
    }
    // Number 1 in the record and in the clause is the sample row, so a date written into the memo
    // would show here.
    QCOMPARE(rows(dm, QStringLiteral("select * from IBPLG")), QStringList{sampleRow()});
}

void TestStore::startErrorsNameTheFileAndTheStep_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("driver"); // a part of the driver's text

    // The other tables remain, so the file does not count as new, and the first query on the
    // dictionary fails with SQLite's own text naming AAATST.
    QTest::newRow("reading the dictionary") << QStringList{QStringLiteral("drop table AAATST")} << "辞書を読めません"
                                            << "AAATST";
    // Tables and indexes share one set of names in SQLite. The index takes the name of the missing
    // table, and "if not exists" does not help, because what exists is no table.
    QTest::newRow("creating the table") << QStringList{QStringLiteral("drop table IBPLG"),
                                                       QStringLiteral("create index IBPLG on AAATST (CNT)")}
                                        << "記録テーブルを作れません"
                                        << "already an index named IBPLG";
    // The table is empty, so the start tries to write the sample row, and the trigger aborts that
    // insert with a text that can be recognised.
    QTest::newRow("writing the sample row")
        << QStringList{QStringLiteral("delete from IBPLG"),
                       QStringLiteral(
                           "create trigger NOPE before insert on IBPLG begin select raise(abort, 'refused here'); end")}
        << "記入例を書き込めません"
        << "refused here";
}

void TestStore::startErrorsNameTheFileAndTheStep()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, step);
    QFETCH(QString, driver);
    TempWorkDir dir;
    {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
        QSqlQuery q(dm.csq());
        for (const QString &sql : changes)
            QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    Tdm dm;
    Store store(dm, nullptr);
    try {
        store.uqCdb();
        QFAIL("the start went on");
    } catch (const AppError &e) {
        const QString text = e.text();
        // The message must begin with the file, name the step that failed, carry the driver's own
        // text and ask for another start, so that it can be understood without a debugger.
        QVERIFY2(text.startsWith(QStringLiteral("SQDB.DB")) && text.contains(step) && text.contains(driver)
                     && text.contains(QStringLiteral("もう一度起動")),
                 qPrintable(text));
    }
}

// A QCoreApplication is enough, as no test opens a window. The class is declared in this source
// file, so the moc output has to be included below it.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
