/*
 * Checks which rows PeriodRows::read returns for a first and last day, in what order and in which
 * text form. The table-driven test fills a new store through seed and compares each row as one
 * joined string; the others look at value text and at a connection on which uqCdb was not called.
 * Tests that need data call uqCdb before their own inserts, which go straight through dm.csq().
 */
#include "RecordingNotifier.h"
#include "TempWorkDir.h"
#include "core/AppError.h"
#include "store/PeriodRows.h"
#include "store/Store.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPeriodRows : public QObject
{
    Q_OBJECT
private slots:
    void rowsOfThePeriodInDateOrder_data();
    void rowsOfThePeriodInDateOrder();
    void valuesInTheStoresText();
    void closedConnectionIsAnError();
};

namespace {

// Days entered out of date order, the sample row, and one day twice.
void seed(Tdm &dm)
{
    QSqlQuery q(dm.csq());
    // Numbers start at 2 because the sample row has number 1. The two rows of 2024/04/02 are
    // numbers 4 and 6, so 122 has to come before 999.
    const char *const rows[] = {
        "insert into IBPLG (CNT, DT, KA1H) values (2, '2024/04/03', 123)",
        "insert into IBPLG (CNT, DT, KA1H) values (3, '2024/04/01', 121)",
        "insert into IBPLG (CNT, DT, KA1H) values (4, '2024/04/02', 122)",
        "insert into IBPLG (CNT, DT, KA1H) values (5, '2024/04/05', 125)",
        "insert into IBPLG (CNT, DT, KA1H) values (6, '2024/04/02', 999)",
    };
    for (const char *sql : rows)
        QVERIFY2(q.exec(QLatin1String(sql)), sql);
}

} // namespace

void TestPeriodRows::rowsOfThePeriodInDateOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("rows"); // "DT KA1H"
    QTest::newRow("bounds inclusive, date order, a day twice in record order")
        << u"2024/04/01"_s << u"2024/04/03"_s
        << QStringList{u"2024/04/01 121"_s, u"2024/04/02 122"_s, u"2024/04/02 999"_s, u"2024/04/03 123"_s};
    QTest::newRow("one day") << u"2024/04/05"_s << u"2024/04/05"_s << QStringList{u"2024/04/05 125"_s};
    QTest::newRow("end before start") << u"2024/04/05"_s << u"2024/04/01"_s << QStringList();
    QTest::newRow("the sample row sorts after every date")
        << u"2024/04/04"_s << u"2099/12/31"_s << QStringList{u"2024/04/05 125"_s};
    // Compared as text, this longer bound sorts after 2024/04/01, so the period is empty. Spliced
    // into the SQL, its quote would end the literal and the or would change which rows match.
    QTest::newRow("a quote is only text") << u"2024/04/01' or '1'='1"_s << u"2024/04/01"_s << QStringList();
}

void TestPeriodRows::rowsOfThePeriodInDateOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, rows);
    TempWorkDir dir;
    Tdm dm;
    RecordingNotifier notifier;
    Store store(dm, &notifier);
    store.uqCdb();
    seed(dm);
    QStringList got;
    for (const QStringList &row : PeriodRows::read(dm.csq(), first, last, {u"KA1H"_s}))
        got << row.join(u' ');
    QCOMPARE(got, rows);
}

void TestPeriodRows::valuesInTheStoresText()
{
    TempWorkDir dir;
    Tdm dm;
    RecordingNotifier notifier;
    Store store(dm, &notifier);
    store.uqCdb();
    QSqlQuery q(dm.csq());
    QVERIFY(q.exec(u"insert into IBPLG (CNT, DT, KA1H, TG, FYA) values (2, '2024/04/01', 'abc', 60.0, '○')"_s));
    const QList<QStringList> rows =
        PeriodRows::read(dm.csq(), u"2024/04/01"_s, u"2024/04/01"_s, {u"KA1H"_s, u"KA1L"_s, u"TG"_s, u"FYA"_s});
    // DT leads the row without being asked for, then come the columns in the order requested. KA1L
    // was left NULL and reads as empty text, and 60.0 keeps its decimal.
    QCOMPARE(rows, (QList<QStringList>{{u"2024/04/01"_s, u"abc"_s, QString(), u"60.0"_s, u"○"_s}}));
}

void TestPeriodRows::closedConnectionIsAnError()
{
    Tdm dm;
    QVERIFY_THROWS_EXCEPTION(AppError, PeriodRows::read(dm.csq(), u"2024/04/01"_s, u"2024/04/02"_s, {u"KA1H"_s}));
}

QTEST_GUILESS_MAIN(TestPeriodRows)
#include "tst_periodrows.moc"
