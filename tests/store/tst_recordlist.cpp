#include "TempWorkDir.h"
#include "core/AppError.h"
#include "store/RecordList.h"
#include "store/Store.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

class TestRecordList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fetchesEveryRowPastTheFirstBatch();
    void valuesReadAsSqliteWritesThem_data();
    void valuesReadAsSqliteWritesThem();
    void cursorMoves();
    void locateFindsTheFirstMatch();
    void emptyResultHasNoCurrentRow();
    void failedSelectThrowsAndEmpties();

private:
    void addDays(int count);

    TempWorkDir *m_dir = nullptr;
    Tdm *m_dm = nullptr;
    Store *m_store = nullptr;
};

void TestRecordList::init()
{
    m_dir = new TempWorkDir;
    m_dm = new Tdm;
    m_store = new Store(*m_dm, nullptr);
    m_store->uqCdb();
}

void TestRecordList::cleanup()
{
    delete m_store;
    delete m_dm;
    delete m_dir;
}

void TestRecordList::addDays(int count)
{
    QSqlQuery q(m_dm->csq());
    QVERIFY(q.exec(QStringLiteral("begin")));
    for (int i = 0; i < count; ++i) {
        const QString date = QDate(2020, 1, 1).addDays(i).toString(QStringLiteral("yyyy/MM/dd"));
        QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, TG) values (%1, '%2', %3, 60.0)")
                           .arg(i + 2)
                           .arg(date)
                           .arg(100 + i % 50)));
    }
    QVERIFY(q.exec(QStringLiteral("commit")));
}

void TestRecordList::fetchesEveryRowPastTheFirstBatch()
{
    addDays(600);
    RecordList list;
    m_store->swh = QStringLiteral(" order by CNT ");
    m_store->ucSql(1);
    list.reload(m_dm->csq(), m_store->sqw.text);
    QCOMPARE(list.count(), 601);
    QCOMPARE(list.rowCount(), 601);
    QCOMPARE(list.fieldCount(), 22);
    QCOMPARE(list.currentRow(), 600);
    QVERIFY(list.locate(QStringLiteral("DT"), QStringLiteral("2021/08/22")));
    QCOMPARE(list.text(QStringLiteral("CNT")), QStringLiteral("601"));
    QCOMPARE(list.text(QStringLiteral("TG")), QStringLiteral("60.0"));
    QCOMPARE(list.text(QStringLiteral("KA1M")), QString());
}

void TestRecordList::valuesReadAsSqliteWritesThem_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("text");

    QTest::newRow("integer") << "KA1H"
                             << "120"
                             << "120";
    QTest::newRow("negative 64-bit") << "CNT"
                                     << "-9007199254740993"
                                     << "-9007199254740993";
    QTest::newRow("whole real keeps its point") << "TG"
                                                << "60.0"
                                                << "60.0";
    QTest::newRow("real") << "TG"
                          << "59.8"
                          << "59.8";
    QTest::newRow("negative real") << "TG"
                                   << "-0.1"
                                   << "-0.1";
    QTest::newRow("large real") << "TG"
                                << "1e20"
                                << "1.0e+20";
    QTest::newRow("text with quote and marks") << "MEM"
                                               << "'O''Brien ○×　頭痛'"
                                               << "O'Brien ○×　頭痛";
    QTest::newRow("outside the basic plane") << "MEM"
                                             << "'血圧😀'"
                                             << "血圧😀";
    QTest::newRow("empty text") << "MEM"
                                << "''"
                                << "";
    QTest::newRow("NULL") << "KA1L"
                          << "NULL"
                          << "";
}

void TestRecordList::valuesReadAsSqliteWritesThem()
{
    QFETCH(QString, column);
    QFETCH(QString, literal);
    QFETCH(QString, text);
    QSqlQuery q(m_dm->csq());
    QVERIFY(q.exec(QStringLiteral("update IBPLG set %1 = %2").arg(column, literal)));
    RecordList list;
    list.reload(m_dm->csq(), QStringLiteral("select * from IBPLG"));
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.text(column), text);
    QCOMPARE(list.data(list.index(0, list.fieldIndex(column))).toString(), text);
}

void TestRecordList::cursorMoves()
{
    addDays(2);
    RecordList list;
    m_store->swh = QStringLiteral(" order by CNT ");
    m_store->ucSql(1);
    list.reload(m_dm->csq(), m_store->sqw.text);
    QSignalSpy moved(&list, &RecordList::currentRowChanged);
    QVERIFY(list.prior());
    QCOMPARE(list.text(QStringLiteral("DT")), QStringLiteral("2020/01/01"));
    QVERIFY(list.prior());
    QVERIFY(!list.prior()); // the first row: nothing moves
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(list.text(QStringLiteral("DT")), QStringLiteral("記入例"));
    QVERIFY(list.next());
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(moved.count(), 3);
    QVERIFY_THROWS_EXCEPTION(AppError, list.text(QStringLiteral("NOPE")));
}

void TestRecordList::locateFindsTheFirstMatch()
{
    QSqlQuery q(m_dm->csq());
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (2, '2024/05/10', 111)")));
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (3, '2024/05/10', 222)")));
    RecordList list;
    list.reload(m_dm->csq(), QStringLiteral("select * from IBPLG order by CNT"));
    QVERIFY(list.locate(QStringLiteral("DT"), QStringLiteral("2024/05/10")));
    QCOMPARE(list.text(QStringLiteral("KA1H")), QStringLiteral("111"));
    QVERIFY(!list.locate(QStringLiteral("DT"), QStringLiteral("2024/05/1")));
    QCOMPARE(list.currentRow(), 1); // a miss leaves the cursor alone
}

void TestRecordList::emptyResultHasNoCurrentRow()
{
    RecordList list;
    list.reload(m_dm->csq(), QStringLiteral("select * from IBPLG where DT < ''"));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.currentRow(), -1);
    QCOMPARE(list.fieldCount(), 22);
    QVERIFY(!list.prior());
    QCOMPARE(list.text(QStringLiteral("DT")), QString());
}

void TestRecordList::failedSelectThrowsAndEmpties()
{
    RecordList list;
    list.reload(m_dm->csq(), QStringLiteral("select * from IBPLG"));
    QCOMPARE(list.count(), 1);
    QVERIFY_THROWS_EXCEPTION(AppError, list.reload(m_dm->csq(), QStringLiteral("select * from NOPE")));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.currentRow(), -1);
}

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_recordlist.moc"
