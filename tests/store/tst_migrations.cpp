// The log's schema version and the steps that bring an old log up to it.
#include "TempWorkDir.h"

#include "core/AppError.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One text per row, its columns joined by '|'.
QStringList rows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return {u"error: "_s + q.lastError().text()};
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(u'|');
    }
    return out;
}

// The parts of a log that the steps make, as sqlite_master names them.
const QString schemaParts =
    u"select type, name from sqlite_master where name in ('BPSET', 'IBPLG_CNT', 'IBPLG_DT') order by name"_s;
const QStringList migrated{u"table|BPSET"_s, u"index|IBPLG_CNT"_s, u"index|IBPLG_DT"_s};

// A log made by this program, then changed from the side.
void makeLog(const QStringList &changes)
{
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    QSqlQuery q(dm.csq());
    for (const QString &sql : changes)
        QVERIFY2(q.exec(sql), qPrintable(sql + u": "_s + q.lastError().text()));
}

const QStringList Version0WithoutSettings{u"drop index IBPLG_CNT"_s, u"drop index IBPLG_DT"_s, u"drop table BPSET"_s,
                                          u"pragma user_version = 0"_s};

} // namespace

class TestMigrations : public QObject
{
    Q_OBJECT
private slots:
    void newLogIsAtTheLastVersion();
    void oldLogsMigrate_data();
    void oldLogsMigrate();
    void logOfAnotherVersionIsRefusedUntouched_data();
    void logOfAnotherVersionIsRefusedUntouched();
    void failedStepLeavesItsVersion();
};

void TestMigrations::newLogIsAtTheLastVersion()
{
    TempWorkDir dir;
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    QCOMPARE(rows(dm.csq(), u"pragma user_version"_s), QStringList{u"2"_s});
    QCOMPARE(rows(dm.csq(), schemaParts), migrated);
    QCOMPARE(rows(dm.csq(), u"select count(*) from BPSET"_s), QStringList{u"0"_s});
}

void TestMigrations::oldLogsMigrate_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("settings"); // BPSET's rows after the start

    const QStringList records{u"insert into IBPLG (CNT, DT, KA1H) values (2, '2024/05/10', 128)"_s};
    QTest::newRow("version 0 without settings") << records + Version0WithoutSettings << QStringList{};
    QTest::newRow("version 0 with settings") << records
            + QStringList{u"drop index IBPLG_CNT"_s, u"drop index IBPLG_DT"_s, u"pragma user_version = 0"_s,
                          u"insert into BPSET values ('NAME', '山田')"_s}
                                             << QStringList{u"NAME|山田"_s};
    QTest::newRow("version 1") << records
            + QStringList{u"drop index IBPLG_CNT"_s, u"drop index IBPLG_DT"_s, u"pragma user_version = 1"_s,
                          u"insert into BPSET values ('TARGET', '130/80')"_s}
                               << QStringList{u"TARGET|130/80"_s};
}

// Each step runs once: a second start finds nothing to do and changes
// nothing, and the records and settings are kept.
void TestMigrations::oldLogsMigrate()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, settings);
    TempWorkDir dir;
    makeLog(changes);
    {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
        QCOMPARE(rows(dm.csq(), u"pragma user_version"_s), QStringList{u"2"_s});
        QCOMPARE(rows(dm.csq(), schemaParts), migrated);
    }
    const QByteArray migratedBytes = fileBytes(dir.file(u"SQDB.DB"_s));
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    QCOMPARE(rows(dm.csq(), u"select KEY, VAL from BPSET order by KEY"_s), settings);
    QCOMPARE(rows(dm.csq(), u"select CNT, DT from IBPLG order by CNT"_s),
             (QStringList{u"1|記入例"_s, u"2|2024/05/10"_s}));
    dm.disconnect();
    QCOMPARE(fileBytes(dir.file(u"SQDB.DB"_s)), migratedBytes);
}

void TestMigrations::logOfAnotherVersionIsRefusedUntouched_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("told");

    QTest::newRow("one above") << 3 << u"ファイルの版 3、このプログラムが読める版は 2 まで"_s;
    QTest::newRow("far above") << 70000 << u"ファイルの版 70000"_s;
    QTest::newRow("below zero") << -1 << u"版 -1 は、記録ファイルの版ではありません"_s;
}

// Nothing of such a log is read as records, nor written: not the
// dictionary check, not the sample row, not a step.
void TestMigrations::logOfAnotherVersionIsRefusedUntouched()
{
    QFETCH(int, version);
    QFETCH(QString, told);
    TempWorkDir dir;
    makeLog({u"delete from IBPLG"_s, u"drop table AAATST"_s, u"pragma user_version = %1"_s.arg(version)});
    const QByteArray before = fileBytes(dir.file(u"SQDB.DB"_s));
    Tdm dm;
    Store store(dm, nullptr);
    try {
        store.uqCdb();
        QFAIL("a log of another version was opened");
    } catch (const AppError &e) {
        QVERIFY2(e.text().startsWith(u"SQDB.DB"_s) && e.text().contains(told)
                     && e.text().contains(u"ファイルは変更していません"_s),
                 qPrintable(e.text()));
    }
    dm.disconnect();
    QCOMPARE(fileBytes(dir.file(u"SQDB.DB"_s)), before);
}

// A step is one transaction with its version: when its second statement
// fails, its first is undone and the log stays at the version before.
void TestMigrations::failedStepLeavesItsVersion()
{
    TempWorkDir dir;
    makeLog({u"drop index IBPLG_CNT"_s, u"drop index IBPLG_DT"_s, u"pragma user_version = 1"_s,
             u"create table IBPLG_DT (X integer)"_s});
    Tdm dm;
    Store store(dm, nullptr);
    try {
        store.uqCdb();
        QFAIL("the failed step was taken");
    } catch (const AppError &e) {
        QVERIFY2(e.text().startsWith(u"SQDB.DB"_s) && e.text().contains(u"版 2 への更新"_s)
                     && e.text().contains(u"already a table named IBPLG_DT"_s),
                 qPrintable(e.text()));
    }
    QCOMPARE(rows(dm.csq(), u"pragma user_version"_s), QStringList{u"1"_s});
    QCOMPARE(rows(dm.csq(), schemaParts), (QStringList{u"table|BPSET"_s, u"table|IBPLG_DT"_s}));
}

QTEST_GUILESS_MAIN(TestMigrations)
#include "tst_migrations.moc"
