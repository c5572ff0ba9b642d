// New numbers for days that share a record number, as the start gives them.
#include "TempWorkDir.h"

#include "store/RecordNumberRepair.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The record table made again with a number column of no declared kind,
// which keeps 5.0 a real and '7' a text beside the integer 7.
const QStringList Untyped{u"drop table IBPLG"_s, u"create table IBPLG (CNT, DT nchar(10))"_s,
                          u"create index IBPLG_CNT on IBPLG (CNT)"_s};

// Runs statements on the log through a connection of its own; a select's
// rows come back as texts.
QStringList onLog(const QString &path, const QStringList &statements)
{
    QStringList rows;
    const QString name = u"side"_s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (!db.open())
            rows << u"not opened"_s;
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                rows << sql + u" failed: "_s + q.lastError().text();
                break;
            }
            while (q.next())
                rows << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

} // namespace

class TestRecordNumberRepair : public QObject
{
    Q_OBJECT
private slots:
    void sharedNumbersAsTheGroupingFindsThem_data();
    void sharedNumbersAsTheGroupingFindsThem();
};

// Each row: the records put into a log the program made, whether grouping
// them by number finds a number of more than one record, the dates run
// renumbers, and every record afterwards by rowid as "date number" (a text
// number quoted). The grouping query gives a new number, after the highest
// as it reads it, to every record after the first of a shared number.
void TestRecordNumberRepair::sharedNumbersAsTheGroupingFindsThem_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QStringList>("renumbered");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("no shared number: nothing changes")
        << QStringList{u"insert into IBPLG (CNT, DT) values (2, '05/01'), (1, '05/02'), (3, '05/03')"_s} << false
        << QStringList() << QStringList{u"05/01 2"_s, u"05/02 1"_s, u"05/03 3"_s};
    QTest::newRow("two integers shared: the later gets the next number")
        << QStringList{u"insert into IBPLG (CNT, DT) values (1, '05/01'), (2, '05/02'), (2, '05/03'), (3, '05/04')"_s}
        << true << QStringList{u"05/03"_s} << QStringList{u"05/01 1"_s, u"05/02 2"_s, u"05/03 4"_s, u"05/04 3"_s};
    QTest::newRow("an integer and the equal real are one number")
        << Untyped + QStringList{u"insert into IBPLG values (5, '05/01'), (5.0, '05/02'), (7, '05/03')"_s} << true
        << QStringList{u"05/02"_s} << QStringList{u"05/01 5"_s, u"05/02 8"_s, u"05/03 7"_s};
    QTest::newRow("two equal reals are shared")
        << QStringList{u"insert into IBPLG (CNT, DT) values (2.5, '05/01'), (2.5, '05/02'), (3, '05/03')"_s} << true
        << QStringList{u"05/02"_s} << QStringList{u"05/01 2.5"_s, u"05/02 4"_s, u"05/03 3"_s};
    QTest::newRow("zero and the negative real zero are one number")
        << Untyped + QStringList{u"insert into IBPLG values (-0.0, '05/01'), (0, '05/02'), (1, '05/03')"_s} << true
        << QStringList{u"05/02"_s} << QStringList{u"05/01 0.0"_s, u"05/02 2"_s, u"05/03 1"_s};
    QTest::newRow("an integer and a real only near it are two numbers")
        << Untyped
            + QStringList{u"insert into IBPLG values (9007199254740993, '05/01'), (9007199254740992.0, '05/02')"_s}
        << false << QStringList() << QStringList{u"05/01 9007199254740993"_s, u"05/02 9.00719925474099199994e+15"_s};
    QTest::newRow("equal texts are shared, a text and its integer are not")
        << Untyped
            + QStringList{u"insert into IBPLG values ('7', '05/01'), (7, '05/02'), ('07', '05/03'), ('7', '05/04')"_s}
        << true << QStringList{u"05/04"_s} << QStringList{u"05/01 '7'"_s, u"05/02 7"_s, u"05/03 '07'"_s, u"05/04 8"_s};
    QTest::newRow("texts that differ in a byte, a length or their kind are not shared")
        << QStringList{u"insert into IBPLG (CNT, DT) values ('abc', '05/01'), ('ABC', '05/02'), ('ab', '05/03'), "
                       "(x'616263', '05/04'), (1, '05/05')"_s}
        << false << QStringList()
        << QStringList{u"05/01 'abc'"_s, u"05/02 'ABC'"_s, u"05/03 'ab'"_s, u"05/04 X'616263'"_s, u"05/05 1"_s};
    // The grouping puts all three together; the query then renumbers a
    // record only after a neighbour of the same bytes, and here none is.
    QTest::newRow("texts equal under the column's collation")
        << QStringList{u"drop table IBPLG"_s, u"create table IBPLG (CNT collate nocase, DT nchar(10))"_s,
                       u"create index IBPLG_CNT on IBPLG (CNT)"_s,
                       u"insert into IBPLG values ('abc', '05/01'), ('ABC', '05/02'), ('abc', '05/03')"_s}
        << true << QStringList() << QStringList{u"05/01 'abc'"_s, u"05/02 'ABC'"_s, u"05/03 'abc'"_s};
    QTest::newRow("two days without a number are not shared")
        << QStringList{u"insert into IBPLG (CNT, DT) values (null, '05/01'), (null, '05/02'), (1, '05/03')"_s} << false
        << QStringList() << QStringList{u"05/01 NULL"_s, u"05/02 NULL"_s, u"05/03 1"_s};
    QTest::newRow("pairs far apart are renumbered in rowid order")
        << QStringList{u"insert into IBPLG (CNT, DT) values (3, '05/01'), (9, '05/02'), (1, '05/03'), (4, '05/04'), "
                       "(5, '05/05'), (9, '05/06'), (3, '05/07')"_s}
        << true << QStringList{u"05/06"_s, u"05/07"_s}
        << QStringList{u"05/01 3"_s, u"05/02 9"_s,  u"05/03 1"_s, u"05/04 4"_s,
                       u"05/05 5"_s, u"05/06 10"_s, u"05/07 11"_s};
    QTest::newRow("equal BLOBs are shared")
        << QStringList{u"insert into IBPLG (CNT, DT) values (x'01', '05/01'), (x'01', '05/02')"_s} << true
        << QStringList{u"05/02"_s} << QStringList{u"05/01 X'01'"_s, u"05/02 1"_s};
    QTest::newRow("a log from before the number index")
        << QStringList{u"drop index IBPLG_CNT"_s, u"pragma user_version = 0"_s,
                       u"insert into IBPLG (CNT, DT) values (2, '05/01'), (1, '05/02'), (2, '05/03')"_s}
        << true << QStringList{u"05/03"_s} << QStringList{u"05/01 2"_s, u"05/02 1"_s, u"05/03 3"_s};
}

void TestRecordNumberRepair::sharedNumbersAsTheGroupingFindsThem()
{
    QFETCH(QStringList, setup);
    QFETCH(bool, shared);
    QFETCH(QStringList, renumbered);
    QFETCH(QStringList, after);

    TempWorkDir dir;
    const QString log = dir.file(Store::LogFile);
    {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
    }
    QCOMPARE(onLog(log, QStringList{u"delete from IBPLG"_s} + setup), QStringList());
    const QByteArray before = hashOf(log);
    {
        Tdm dm;
        dm.connect(log);
        QCOMPARE(RecordNumberRepair::anyShared(dm.csq()), shared);
    }

    QCOMPARE(RecordNumberRepair::run(log), renumbered);
    QCOMPARE(onLog(log, {u"select DT || ' ' || quote(CNT) from IBPLG order by rowid"_s}), after);
    if (renumbered.isEmpty())
        QCOMPARE(hashOf(log), before);
}

QTEST_GUILESS_MAIN(TestRecordNumberRepair)
#include "tst_recordnumberrepair.moc"
