// The day's backup of the log through SQLite's online backup.
#include "TempWorkDir.h"

#include "core/AppError.h"
#include "store/DailyBackup.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

const QDate Today(2024, 5, 10);

// Runs statements on a file through a connection of its own; a select's
// rows come back as "a|b" texts.
QStringList onFile(const QString &path, const QStringList &statements)
{
    QStringList rows;
    const QString name = QStringLiteral("side");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("cannot open")};
        QSqlQuery q(db);
        for (const QString &sql : statements) {
            if (!q.exec(sql))
                return {QStringLiteral("failed: ") + sql};
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                rows << cells.join(QLatin1Char('|'));
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), qint64(data.size()));
}

} // namespace

class TestDailyBackup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstStartOfTheDayCopies();
    void secondStartOfTheDayDoesNot();
    void copyOpensAsTheLog();
    void keepsTheNewestFourteen();
    void noLogYetNothingToCopy();
    void failureLeavesTheLog_data();
    void failureLeavesTheLog();

private:
    std::unique_ptr<TempWorkDir> m_dir;
    QString m_log;
};

void TestDailyBackup::init()
{
    m_dir = std::make_unique<TempWorkDir>();
    m_log = m_dir->file(Store::LogFile);
    QCOMPARE(onFile(m_log,
                    {QStringLiteral("create table T (A integer, B text)"),
                     QStringLiteral("insert into T values (1, '一'), (2, '二')")}),
             QStringList());
}

void TestDailyBackup::firstStartOfTheDayCopies()
{
    DailyBackup backup(Store::LogFile);
    QCOMPARE(backup.copyPath(Today), m_dir->file(QStringLiteral("backup/SQDB-20240510.DB")));
    QVERIFY(backup.run(Today));
    QCOMPARE(QDir(m_dir->file(QStringLiteral("backup"))).entryList(QDir::Files),
             QStringList({"SQDB-20240510.DB", "SQDB-written.txt"}));
    const QString copy = backup.copyPath(Today);
    QCOMPARE(onFile(copy, {QStringLiteral("pragma integrity_check")}), QStringList{"ok"});
    QCOMPARE(onFile(copy, {QStringLiteral("select A, B from T order by A")}), QStringList({"1|一", "2|二"}));
}

void TestDailyBackup::secondStartOfTheDayDoesNot()
{
    DailyBackup backup(m_log);
    QVERIFY(backup.run(Today));
    const QByteArray first = bytes(backup.copyPath(Today));
    QCOMPARE(onFile(m_log, {QStringLiteral("insert into T values (3, '三')")}), QStringList());
    QVERIFY(!backup.run(Today));
    QCOMPARE(bytes(backup.copyPath(Today)), first);
    // The next day copies again, with the day's rows.
    QVERIFY(backup.run(Today.addDays(1)));
    QCOMPARE(onFile(backup.copyPath(Today.addDays(1)), {QStringLiteral("select count(*) from T")}), QStringList{"3"});
}

void TestDailyBackup::copyOpensAsTheLog()
{
    // A log the program made, with its dictionary and the sample row.
    QVERIFY(QFile::remove(m_log));
    {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
    }
    QCOMPARE(
        onFile(m_log, {QStringLiteral("create table T (A integer)"), QStringLiteral("insert into T values (1), (2)")}),
        QStringList());
    QVERIFY(DailyBackup(m_log).run(Today));
    const QByteArray copy = bytes(DailyBackup(m_log).copyPath(Today));
    TempWorkDir restored;
    writeFile(restored.file(Store::LogFile), copy);
    Tdm dm;
    Store store(dm, nullptr);
    store.uqCdb();
    dm.open(dm.qq, QStringLiteral("select DT from IBPLG order by CNT"));
    QVERIFY(dm.qq.next());
    QCOMPARE(dm.qq.value(0).toString(), QStringLiteral("記入例"));
    dm.qq.finish();
    QCOMPARE(onFile(restored.file(Store::LogFile), {QStringLiteral("select count(*) from T")}), QStringList{"2"});
}

void TestDailyBackup::keepsTheNewestFourteen()
{
    const QDir folder(m_dir->file(QStringLiteral("backup")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QStringList expected;
    // Fourteen older copies, a day apart, and files that are no copies.
    for (int age = 14; age >= 1; --age) {
        const QString name = QStringLiteral("SQDB-%1.DB").arg(Today.addDays(-age).toString(QStringLiteral("yyyyMMdd")));
        writeFile(folder.filePath(name), "old");
        if (age < 14)
            expected << name;
    }
    const QStringList others = {"SQDB-2024.DB", "notes.txt"};
    for (const QString &name : others)
        writeFile(folder.filePath(name), "other");
    // What a kill left on another day goes.
    writeFile(folder.filePath(QStringLiteral("SQDB-20230101.DB.part")), "unfinished");
    QVERIFY(DailyBackup(m_log).run(Today));
    expected << QStringLiteral("SQDB-20240510.DB") << others << QStringLiteral("SQDB-written.txt");
    expected.sort();
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), expected);
}

void TestDailyBackup::noLogYetNothingToCopy()
{
    QVERIFY(QFile::remove(m_log));
    QVERIFY(!DailyBackup(m_log).run(Today));
    QVERIFY(!QFileInfo::exists(m_dir->file(QStringLiteral("backup"))));
    QVERIFY(!QFileInfo::exists(m_log));
}

void TestDailyBackup::failureLeavesTheLog_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("backup is a file") << "folder is a file"
                                      << "バックアップ用のフォルダ";
    QTest::newRow("log is no database") << "log is text"
                                        << "記録のバックアップを取れませんでした";
    QTest::newRow("day's name taken by a folder") << "copy name is a folder"
                                                  << "記録のバックアップを取れませんでした";
}

void TestDailyBackup::failureLeavesTheLog()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    DailyBackup backup(m_log);
    const QString folder = m_dir->file(QStringLiteral("backup"));
    if (how == QLatin1String("folder is a file"))
        writeFile(folder, "file");
    if (how == QLatin1String("log is text"))
        writeFile(m_log, QByteArray(4096, 'x'));
    if (how == QLatin1String("copy name is a folder"))
        QVERIFY(QDir().mkpath(backup.copyPath(Today.addDays(-1)) + QStringLiteral(".part")));
    const QByteArray log = bytes(m_log);
    const QDate day = how == QLatin1String("copy name is a folder") ? Today.addDays(-1) : Today;
    try {
        backup.run(day);
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.text().startsWith(message), qPrintable(e.text()));
    }
    QCOMPARE(bytes(m_log), log);
    QVERIFY(!QFileInfo::exists(backup.copyPath(day)));
    if (how != QLatin1String("copy name is a folder"))
        QVERIFY(!QFileInfo::exists(backup.copyPath(day) + QStringLiteral(".part")));
}

QTEST_GUILESS_MAIN(TestDailyBackup)
#include "tst_dailybackup.moc"
