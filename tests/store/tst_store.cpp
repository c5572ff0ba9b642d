#include "RecordRows.h"
#include "RecordingNotifier.h"
#include "TempWorkDir.h"
#include "core/AppError.h"
#include "store/RecordList.h"
#include "store/Store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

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

void fillSlots(Store &store, const QStringList &values)
{
    for (int i = 0; i < 22; ++i)
        store.sa(Store::FirstValueSlot + i) = values.value(i);
}

// The sample record as rows() gives it back.
QString sampleRow()
{
    QStringList cells = RecordRows::sample.split(QLatin1Char('|'));
    for (QString &cell : cells) {
        if (cell.isEmpty())
            cell = QStringLiteral("NULL");
    }
    return cells.join(QLatin1Char('|'));
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT
private slots:
    void newFileIsProvisioned();
    void secondStartAddsNothing();
    void emptyTableGetsSampleRowAgain();
    void fileWithTablesButNoDictionaryIsAnError();
    void foreignFileIsLeftUntouched();
    void unknownTableIsToldOnce();
    void statementTexts_data();
    void statementTexts();
    void ucNul_data();
    void ucNul();
    void insertRoundTrip_data();
    void insertRoundTrip();
    void nonNumberGivesTheStatementUp();
    void failedStatementRollsBack();
    void slotIndexOutsideRangeIsAnError();
};

void TestStore::newFileIsProvisioned()
{
    TempWorkDir dir;
    Tdm dm;
    RecordingNotifier notifier;
    Store store(dm, &notifier);
    store.uqCdb();
    QVERIFY(QFile::exists(dir.file(QStringLiteral("SQDB.DB"))));
    QCOMPARE(rows(dm, QStringLiteral("select count(*) from AAATST")), QStringList{QStringLiteral("22")});
    QCOMPARE(rows(dm, QStringLiteral("select * from IBPLG")), QStringList{sampleRow()});
    QCOMPARE(rows(dm, QStringLiteral("select typeof(TG) from IBPLG")), QStringList{QStringLiteral("real")});
    QCOMPARE(store.stdb, QStringLiteral("csq"));
    QCOMPARE(store.stnm, QStringLiteral("IBPLG"));
    QCOMPARE(notifier.depth, 0);
    QVERIFY(notifier.messages.isEmpty());
}

void TestStore::secondStartAddsNothing()
{
    TempWorkDir dir;
    {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
        store.uqCtbl(1); // start-up runs the check twice
    }
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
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
        dm.connect(QStringLiteral("SQDB.DB"));
        QSqlQuery(dm.csq()).exec(QStringLiteral("create table OTHER (X integer)"));
    }
    Tdm dm;
    Store store(dm, nullptr);
    QVERIFY_THROWS_EXCEPTION(AppError, store.uqCdb());
    QCOMPARE(rows(dm, QStringLiteral("select name from sqlite_master")), QStringList{QStringLiteral("OTHER")});
}

void TestStore::foreignFileIsLeftUntouched()
{
    TempWorkDir dir;
    QFile f(dir.file(QStringLiteral("SQDB.DB")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const QByteArray before = fileHash(f.fileName());
    Tdm dm;
    Store store(dm, nullptr);
    try {
        store.uqCdb();
        QFAIL("a foreign file opened as a log");
    } catch (const AppError &e) {
        QVERIFY(!e.text().isEmpty());
    }
    dm.disconnect();
    QCOMPARE(fileHash(f.fileName()), before);
}

void TestStore::unknownTableIsToldOnce()
{
    TempWorkDir dir;
    Tdm dm;
    RecordingNotifier notifier;
    Store store(dm, &notifier);
    store.uqCdb();
    store.stnm = QStringLiteral("NOPE");
    store.sqw = QStringLiteral("unchanged");
    QVERIFY_THROWS_EXCEPTION(OperationAborted, store.ucSql(1));
    QCOMPARE(notifier.messages, QStringList{QStringLiteral("NOPE ﾃｰﾌﾞﾙ名が見つかりません")});
    QCOMPARE(store.sqw, QStringLiteral("unchanged"));
}

void TestStore::statementTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("swh");
    QTest::addColumn<QString>("expected");

    const QString names = RecordRows::columns.join(QStringLiteral(", "));
    QTest::newRow("select, no clause") << 1 << QString()
                                       << QStringLiteral(" select ") + names + QStringLiteral(" from IBPLG");
    QTest::newRow("select, ordered") << 1 << QStringLiteral(" order by CNT ")
                                     << QStringLiteral(" select ") + names
            + QStringLiteral(" from IBPLG order by CNT ");
    QTest::newRow("insert") << 2 << QString()
                            << QStringLiteral(" insert into IBPLG ( ") + names
            + QStringLiteral(" ) values ( 3, '2024/05/10', 120, 80, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                             "NULL, NULL, 59.8, '○', NULL, NULL, NULL, NULL, NULL, 'it''s' ) ");
    QTest::newRow("update") << 3 << QStringLiteral(" where cnt = 3")
                            << QStringLiteral(
                                   " update IBPLG set CNT = 3, DT = '2024/05/10', KA1H = 120, KA1L = 80, KA1M = NULL, "
                                   "KA2H = NULL, KA2L = NULL, KA2M = NULL, KY1H = NULL, KY1L = NULL, KY1M = NULL, KY2H "
                                   "= NULL, KY2L = NULL, KY2M = NULL, TG = 59.8, SJ1 = '○', SJ2 = NULL, SJ3 = NULL, "
                                   "FYA = NULL, FYH = NULL, FYY = NULL, MEM = 'it''s' where cnt = 3");
    QTest::newRow("create")
        << 6 << QString()
        << QStringLiteral(
               " create table if not exists IBPLG( CNT integer,  DT nchar (10) ,  KA1H integer,  KA1L integer,  KA1M "
               "integer,  KA2H integer,  KA2L integer,  KA2M integer,  KY1H integer,  KY1L integer,  KY1M integer,  "
               "KY2H integer,  KY2L integer,  KY2M integer,  TG real,  SJ1 nchar (2) ,  SJ2 nchar (2) ,  SJ3 nchar (2) "
               ",  FYA nchar (2) ,  FYH nchar (2) ,  FYY nchar (2) ,  MEM nchar (200) ) ");
}

void TestStore::statementTexts()
{
    QFETCH(int, id);
    QFETCH(QString, swh);
    QFETCH(QString, expected);
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    fillSlots(store,
              {QStringLiteral("3"),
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
    QCOMPARE(store.sqw, expected);
    QCOMPARE(dm.qst.size(), 22);
    if (id == 2) {
        QCOMPARE(store.sa(11), QStringLiteral("3"));
        QCOMPARE(store.sa(12), QStringLiteral("'2024/05/10'"));
    }
}

void TestStore::ucNul_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("out");

    QTest::newRow("empty number") << QString() << 1 << 0 << true << QStringLiteral("NULL");
    QTest::newRow("empty text") << QString() << 2 << 10 << true << QStringLiteral("NULL");
    QTest::newRow("integer") << QStringLiteral("120") << 1 << 0 << true << QStringLiteral("120");
    QTest::newRow("leading zeros") << QStringLiteral("007") << 1 << 0 << true << QStringLiteral("007");
    QTest::newRow("negative decimal") << QStringLiteral("-00.1") << 1 << 0 << true << QStringLiteral("-00.1");
    QTest::newRow("point only") << QStringLiteral(".") << 1 << 0 << false << QStringLiteral(".");
    QTest::newRow("two points") << QStringLiteral("1.2.3") << 1 << 0 << false << QStringLiteral("1.2.3");
    QTest::newRow("letters") << QStringLiteral("abc") << 1 << 0 << false << QStringLiteral("abc");
    QTest::newRow("full-width digits") << QStringLiteral("１２０") << 1 << 0 << false << QStringLiteral("１２０");
    QTest::newRow("injection") << QStringLiteral("1); drop table IBPLG; --") << 1 << 0 << false
                               << QStringLiteral("1); drop table IBPLG; --");
    QTest::newRow("quote doubled") << QStringLiteral("it's") << 2 << 10 << true << QStringLiteral("'it''s'");
    QTest::newRow("cut before doubling") << QStringLiteral("ab'cd") << 2 << 3 << true << QStringLiteral("'ab'''");
    QTest::newRow("cut keeps pairs whole") << QStringLiteral("a😀b") << 2 << 2 << true << QStringLiteral("'a'");
    QTest::newRow("pair fits") << QStringLiteral("a😀b") << 2 << 3 << true << QStringLiteral("'a😀'");
}

void TestStore::ucNul()
{
    QFETCH(QString, in);
    QFETCH(int, id);
    QFETCH(int, length);
    QFETCH(bool, ok);
    QFETCH(QString, out);
    QCOMPARE(Store::ucNul(in, id, length), ok);
    QCOMPARE(in, out);
}

void TestStore::insertRoundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("reading with zeros") << QStringLiteral("KA1H") << QStringLiteral("007") << QStringLiteral("7");
    QTest::newRow("weight keeps its decimal")
        << QStringLiteral("TG") << QStringLiteral("60.0") << QStringLiteral("60.0");
    QTest::newRow("weight with zero") << QStringLiteral("TG") << QStringLiteral("05.5") << QStringLiteral("5.5");
    QTest::newRow("whole weight") << QStringLiteral("TG") << QStringLiteral("60") << QStringLiteral("60.0");
    QTest::newRow("empty is NULL") << QStringLiteral("KA1H") << QString() << QString();
    QTest::newRow("quote intact") << QStringLiteral("MEM") << QStringLiteral("O'Neil, 'x'")
                                  << QStringLiteral("O'Neil, 'x'");
    QTest::newRow("emoji") << QStringLiteral("MEM") << QStringLiteral("良い😀") << QStringLiteral("良い😀");
    QTest::newRow("long memo cut") << QStringLiteral("MEM") << QString(100000, QLatin1Char('a'))
                                   << QString(200, QLatin1Char('a'));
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
    fillSlots(store, {QStringLiteral("2"), QStringLiteral("2024/05/10")});
    store.sa(Store::FirstValueSlot + int(RecordRows::columns.indexOf(column))) = typed;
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
    fillSlots(store, {QStringLiteral("1"), QStringLiteral("記入例"), QStringLiteral("abc")});
    store.stnm = QStringLiteral("IBPLG");
    store.swh = QStringLiteral(" where cnt = 1");
    store.ucSql(3);
    QVERIFY(store.sqw.isEmpty());
    QVERIFY(store.rejection().contains(QStringLiteral("KA1H")));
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
    fillSlots(store, {QStringLiteral("2"), QStringLiteral("2024/05/10")});
    store.ucSql(2);
    QVERIFY(store.uexSql());
    dm.disconnect();
    const QByteArray before = fileHash(dir.file(QStringLiteral("SQDB.DB")));
    dm.connect(QStringLiteral("SQDB.DB"));
    // Fails on the second row after the first was changed: none of it may stay.
    store.sqw =
        QStringLiteral(" update IBPLG set KA1H = case when CNT = 2 then abs(-9223372036854775807 - 1) else 1 end ");
    QVERIFY(!store.uexSql());
    QVERIFY(!store.lastError().isEmpty());
    store.sqw = QStringLiteral(" insert into IBPLG ( CNT, NOPE ) values ( 9, 1 ) ");
    QVERIFY(!store.uexSql());
    QVERIFY(store.lastError().contains(QStringLiteral("NOPE")));
    dm.disconnect();
    QCOMPARE(fileHash(dir.file(QStringLiteral("SQDB.DB"))), before);
}

void TestStore::slotIndexOutsideRangeIsAnError()
{
    Tdm dm;
    Store store(dm, nullptr);
    store.sa(1) = QStringLiteral("a");
    store.sa(60) = QStringLiteral("b");
    QVERIFY_THROWS_EXCEPTION(AppError, store.sa(0));
    QVERIFY_THROWS_EXCEPTION(AppError, store.sa(61));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
