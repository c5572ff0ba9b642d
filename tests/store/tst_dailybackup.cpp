// The day's backup of the log through SQLite's online backup.
#include "TempWorkDir.h"

#include "core/AppError.h"
#include "store/DailyBackup.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The day the tests hand to run, so file names are fixed: SQDB-20240510.DB. Write times in
// writeAged count from the real clock instead.
const QDate Today(2024, 5, 10);

// Runs statements on a file through a connection of its own; a select's
// rows come back as "a|b" texts.
QStringList onFile(const QString &path, const QStringList &statements)
{
    QStringList rows;
    const QString name = QStringLiteral("side");
    {
        // db and q must end with this block: removeDatabase wants no object still using the
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("cannot open")};
        QSqlQuery q(db);
        for (const QString &sql : statements) {
            if (!q.exec(sql))
                return {QStringLiteral("failed: ") + sql};
            // A statement that gives no rows adds nothing, so setup calls expect an empty list and
            // a failure shows as text in it.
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

// A file written `age` days ago (a negative age lies ahead), so the order
// of write times never rests on how fast the test ran.
void writeAged(const QString &path, const QByteArray &data, int age)
{
    writeFile(path, data);
    QFile file(path);
    // ReadWrite keeps the data just written, where WriteOnly alone would empty the file;
    // setFileTime needs the file open.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-age), QFileDevice::FileModificationTime));
}

// The file name of the copy for a day counted from Today: -1 gives SQDB-20240509.DB.
QString copyName(int offset)
{
    return QStringLiteral("SQDB-%1.DB").arg(Today.addDays(offset).toString(QStringLiteral("yyyyMMdd")));
}

} // namespace

// Each test starts from the log init makes, table T with two rows, and calls run with a day of its
// choice. run returns true when it made a copy and false when there was nothing to do; failures
// come as AppError. The rotation tests lay out the backup folder by hand first, then compare its
// whole listing after one run.
class TestDailyBackup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstStartOfTheDayCopies();
    void secondStartOfTheDayDoesNot();
    void copyOpensAsTheLog();
    void keepsTheNewestFourteen();
    void killedRotation_data();
    void killedRotation();
    void noLogYetNothingToCopy();
    void emptyLogIsNotCopied();
    void plantedLinksAreReplaced_data();
    void plantedLinksAreReplaced();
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
    // Store::LogFile is given as it stands here, m_log in the other tests; the backup folder must
    // come out beside the log either way.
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
        // The block ends the store's use of the file before onFile changes it through another
        // connection.
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
    }
    QCOMPARE(
        onFile(m_log, {QStringLiteral("create table T (A integer)"), QStringLiteral("insert into T values (1), (2)")}),
        QStringList());
    QVERIFY(DailyBackup(m_log).run(Today));
    const QByteArray copy = bytes(DailyBackup(m_log).copyPath(Today));
    // The store gets no path, so it works in the current TempWorkDir: restored must exist, with
    // the copy in it, before the second store opens.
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

// Fourteen old copies and today's make fifteen, so one has to go: the one of day -14,
// SQDB-20240426.DB. The limit counts today's copy.
void TestDailyBackup::keepsTheNewestFourteen()
{
    const QDir folder(m_dir->file(QStringLiteral("backup")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QStringList expected;
    // Fourteen older copies, a day apart, and files that are no copies.
    for (int age = 14; age >= 1; --age) {
        const QString name = copyName(-age);
        writeAged(folder.filePath(name), "old", age);
        if (age < 14)
            expected << name;
    }
    // SQDB-2024.DB begins like a copy but has no full date: it must neither be deleted nor take
    // one of the fourteen places.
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

// Each copy is "OFFSET AGE FLAGS": its name's day from today, its write time
// in days ago, L when the list names it, E when it is empty. A listed name
// with no file is "OFFSET - L". A temporary list a kill left is there too.
void TestDailyBackup::killedRotation_data()
{
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QList<int>>("kept"); // offsets, today's copy besides

    QStringList listedButLast;
    QList<int> allButOldest;
    for (int age = 14; age >= 1; --age) {
        // Age 14 gives "-14 14 L", age 1 gives "-1 1 ": yesterday's copy is on disk but not in the
        // list. The thirteen kept here and today's copy make fourteen.
        listedButLast << QStringLiteral("%1 %2 %3").arg(-age).arg(age).arg(age > 1 ? "L" : "");
        if (age < 14)
            allButOldest << -age;
    }
    QTest::newRow("killed before the list was written: the newest copy stays") << listedButLast << allButOldest;
    // Day -15 is listed without a file: it must not stop the rotation or cost a further copy, so
    // the same ones stay.
    QTest::newRow("killed while deleting: one listed copy is gone already")
        << (QStringList{"-15 - L"} + listedButLast) << allButOldest;

    QStringList ahead;
    QList<int> aheadKept;
    for (int day = 1; day <= 14; ++day) {
        // Day 1 gives "1 -1 ": SQDB-20240511.DB, written a day ahead and not listed. Today's copy
        // is then the oldest by name and by write time, yet day 1 is the one to go.
        ahead << QStringLiteral("%1 %2 ").arg(day).arg(-day);
        if (day > 1)
            aheadKept << day;
    }
    QTest::newRow("copies written with a clock ahead: today's copy stays") << ahead << aheadKept;

    QStringList newestEmpty;
    QList<int> real;
    for (int age = 14; age >= 1; --age) {
        // Only age 1 gets E, as "-1 1 LE". By age alone day -14 would go; instead the empty copy
        // of day -1 does, and the thirteen real ones stay.
        newestEmpty << QStringLiteral("%1 %2 L%3").arg(-age).arg(age).arg(age == 1 ? "E" : "");
        if (age > 1)
            real << -age;
    }
    QTest::newRow("an empty copy goes before real ones") << newestEmpty << real;
}

void TestDailyBackup::killedRotation()
{
    QFETCH(QStringList, copies);
    QFETCH(QList<int>, kept);
    const QDir folder(m_dir->file(QStringLiteral("backup")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QStringList listed;
    for (const QString &copy : copies) {
        const QStringList parts = copy.split(QLatin1Char(' '));
        const QString name = copyName(parts.at(0).toInt());
        if (parts.value(2).contains(QLatin1Char('L')))
            listed << name;
        if (parts.at(1) != QLatin1String("-"))
            writeAged(folder.filePath(name), parts.value(2).contains(QLatin1Char('E')) ? "" : "copy",
                      parts.at(1).toInt());
    }
    writeFile(folder.filePath(QStringLiteral("SQDB-written.txt")), listed.join(QLatin1Char('\n')).toUtf8() + '\n');
    // A temporary list under a name of its own; it is missing from expected, so run must clear it
    // away.
    writeFile(folder.filePath(QStringLiteral("SQDB-written.txt.a1B2c3")), "left by a kill");

    QVERIFY(DailyBackup(m_log).run(Today));
    QStringList expected{copyName(0), QStringLiteral("SQDB-written.txt")};
    for (const int offset : kept)
        expected << copyName(offset);
    expected.sort();
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void TestDailyBackup::emptyLogIsNotCopied()
{
    // SQLite takes a file of no bytes as a valid, empty database, so a copy of it would succeed
    // and hold nothing.
    writeFile(m_log, QByteArray());
    DailyBackup backup(m_log);
    QVERIFY(backup.logIsEmpty());
    QVERIFY(!backup.run(Today));
    QVERIFY(!QFileInfo::exists(backup.copyPath(Today)));
    // A missing log is not an empty one: the two are told apart.
    QVERIFY(!DailyBackup(m_log + QStringLiteral("x")).logIsEmpty());
}

// A link in the day's copy's place or the list's is replaced; the file it
// pointed to keeps its bytes.
void TestDailyBackup::plantedLinksAreReplaced_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the day's copy") << "SQDB-20240510.DB";
    QTest::newRow("the list of copies") << "SQDB-written.txt";
}

void TestDailyBackup::plantedLinksAreReplaced()
{
    QFETCH(QString, name);
    const QDir folder(m_dir->file(QStringLiteral("backup")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString other = m_dir->file(QStringLiteral("other.txt"));
    writeFile(other, "someone else's");
    // link makes its second argument point to the first. Writing through it would change
    // other.txt, which the byte check below would show.
    QVERIFY(QFile::link(other, folder.filePath(name)));
    DailyBackup backup(m_log);
    QVERIFY(backup.run(Today));
    QVERIFY(!QFileInfo(folder.filePath(name)).isSymLink());
    QCOMPARE(bytes(other), QByteArray("someone else's"));
    QCOMPARE(onFile(backup.copyPath(Today), {QStringLiteral("select count(*) from T")}), QStringList{"2"});
    // The linked file's text must not be taken up as a listed name: the list has one line, today's
    // copy.
    QCOMPARE(bytes(backup.writtenList()), QByteArray("SQDB-20240510.DB\n"));
}

void TestDailyBackup::noLogYetNothingToCopy()
{
    QVERIFY(QFile::remove(m_log));
    QVERIFY(!DailyBackup(m_log).run(Today));
    QVERIFY(!QFileInfo::exists(m_dir->file(QStringLiteral("backup"))));
    // SQLite creates a missing file when it opens one for writing, so an open without a check
    // would leave an empty log behind.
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
    // These bytes have no SQLite header. Opening such a file succeeds and the error comes only
    // with the first read, so a failure that late must be reported too.
    if (how == QLatin1String("log is text"))
        writeFile(m_log, QByteArray(4096, 'x'));
    // The folder stands at the .part name of the day before, the name run needs for its unfinished
    // file, so day below has to be the same day.
    if (how == QLatin1String("copy name is a folder"))
        QVERIFY(QDir().mkpath(backup.copyPath(Today.addDays(-1)) + QStringLiteral(".part")));
    // Read after the setup above, because one case rewrites the log itself.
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
    // In that case the .part is the folder the test itself made, so its absence cannot be asked
    // for.
    if (how != QLatin1String("copy name is a folder"))
        QVERIFY(!QFileInfo::exists(backup.copyPath(day) + QStringLiteral(".part")));
}

QTEST_GUILESS_MAIN(TestDailyBackup)
#include "tst_dailybackup.moc"
