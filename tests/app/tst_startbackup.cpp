// The day's backup as the real program takes it at start-up.
#include "ProgramRun.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

namespace {

const QString Program = QStringLiteral(BPLG_PROGRAM);
constexpr int DailyBackupKept = 14;

// Starts the program in the directory on the day and lets it end after
// its start-up; its stdout.
QString startOn(const QString &dir, const char *today)
{
    ProgramRun run(Program, {}, dir,
                   {{QStringLiteral("BPLG_TEST_START"), QStringLiteral("exit")},
                    {QStringLiteral("BPLG_TEST_TODAY"), QLatin1String(today)}});
    if (!run.finish() || run.status() != 0)
        return QStringLiteral("failed: ") + run.err();
    return run.out();
}

QStringList copies(const QString &dir)
{
    return QDir(dir + QStringLiteral("/backup")).entryList({QStringLiteral("*.DB")}, QDir::Files, QDir::Name);
}

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// The file's schema version and what its migrations make, as
// "2 BPSET IBPLG_CNT IBPLG_DT"; each change first, when given.
QString schemaOf(const QString &path, const QStringList &changes = {})
{
    QString schema;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (!db.open())
            return QStringLiteral("not opened");
        for (const QString &sql : changes) {
            if (!q.exec(sql))
                return sql + QStringLiteral(" failed");
        }
        q.exec(QStringLiteral("pragma user_version"));
        schema = q.next() ? q.value(0).toString() : QStringLiteral("?");
        q.exec(QStringLiteral("select name from sqlite_master where name in ('BPSET', 'IBPLG_CNT', 'IBPLG_DT') "
                              "order by name"));
        while (q.next())
            schema += QLatin1Char(' ') + q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    return schema;
}

} // namespace

class TestStartBackup : public QObject
{
    Q_OBJECT
private slots:
    void firstStartOfTheDayOnly();
    void oldLogIsCopiedBeforeItIsMigrated();
    void failedBackupIsToldOnceAndTheStartGoesOn();
    void newestWrittenAreKeptWhateverTheClockSaid();
    void dayNameTakenByAFolderIsTold();
    void filesAreTheUsersAlone();
    void emptyLogIsToldAndBegunAgain();
    void linkedLogStaysUsable();
    void sharedRecordNumbersAreRepaired();
    void readOnlyLogIsToldOnceAndLeftAlone();
};

void TestStartBackup::firstStartOfTheDayOnly()
{
    QTemporaryDir dir;
    // The very first start has no log to copy yet.
    QCOMPARE(startOn(dir.path(), "2024-05-10"), QStringLiteral("started\n"));
    QCOMPARE(copies(dir.path()), QStringList());
    QCOMPARE(startOn(dir.path(), "2024-05-11"), QStringLiteral("started\n"));
    QCOMPARE(copies(dir.path()), QStringList{"SQDB-20240511.DB"});
    const QByteArray first = hashOf(dir.filePath(QStringLiteral("backup/SQDB-20240511.DB")));
    // The day's second start leaves the copy as it was, though the first
    // start of the day added that day's record to the log.
    QCOMPARE(startOn(dir.path(), "2024-05-11"), QStringLiteral("started\n"));
    QCOMPARE(copies(dir.path()), QStringList{"SQDB-20240511.DB"});
    QCOMPARE(hashOf(dir.filePath(QStringLiteral("backup/SQDB-20240511.DB"))), first);
    QCOMPARE(startOn(dir.path(), "2024-05-12"), QStringLiteral("started\n"));
    QCOMPARE(copies(dir.path()), QStringList({"SQDB-20240511.DB", "SQDB-20240512.DB"}));
}

// The day's copy is the log as the older program left it: a migration
// that went wrong can be undone from it.
void TestStartBackup::oldLogIsCopiedBeforeItIsMigrated()
{
    QTemporaryDir dir;
    QCOMPARE(startOn(dir.path(), "2024-05-10"), QStringLiteral("started\n"));
    const QString log = dir.filePath(QStringLiteral("SQDB.DB"));
    QCOMPARE(schemaOf(log,
                      {QStringLiteral("drop index IBPLG_CNT"), QStringLiteral("drop index IBPLG_DT"),
                       QStringLiteral("drop table BPSET"), QStringLiteral("pragma user_version = 0")}),
             QStringLiteral("0"));
    QCOMPARE(startOn(dir.path(), "2024-05-11"), QStringLiteral("started\n"));
    QCOMPARE(schemaOf(dir.filePath(QStringLiteral("backup/SQDB-20240511.DB"))), QStringLiteral("0"));
    QCOMPARE(schemaOf(log), QStringLiteral("2 BPSET IBPLG_CNT IBPLG_DT"));
}

void TestStartBackup::failedBackupIsToldOnceAndTheStartGoesOn()
{
    QTemporaryDir dir;
    QCOMPARE(startOn(dir.path(), "2024-05-10"), QStringLiteral("started\n"));
    QFile blocker(dir.filePath(QStringLiteral("backup")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // One message, and the start-up goes on to its end.
    const QString out = startOn(dir.path(), "2024-05-11");
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("message: バックアップ用のフォルダ")), qPrintable(out));
    QCOMPARE(lines.at(1), QStringLiteral("started"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("backup"))).isFile());
    // The log is whole and holds both days.
    ProgramRun check(QStringLiteral("sqlite3"),
                     {dir.filePath(QStringLiteral("SQDB.DB")), QStringLiteral("select DT from IBPLG order by CNT")},
                     dir.path());
    QVERIFY(check.finish());
    QCOMPARE(check.out(), QStringLiteral("記入例\n2024/05/10\n2024/05/11\n"));
}

// The clock ran ahead and came back; a stray copy far in the future; what
// a kill left on another day; files that are no copies.
void TestStartBackup::newestWrittenAreKeptWhateverTheClockSaid()
{
    QTemporaryDir dir;
    QCOMPARE(startOn(dir.path(), "2024-05-01"), QStringLiteral("started\n"));
    const QDir backup(dir.filePath(QStringLiteral("backup")));
    QVERIFY(backup.mkpath(QStringLiteral(".")));
    for (const char *name : {"SQDB-20991231.DB", "SQDB-20240401.DB.part", "notes.txt", "SQDB-2024.DB"}) {
        QFile file(backup.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList ahead;
    for (int day = 1; day <= DailyBackupKept; ++day) {
        const QByteArray today = QDate(2025, 6, day).toString(Qt::ISODate).toLatin1();
        QCOMPARE(startOn(dir.path(), today.constData()), QStringLiteral("started\n"));
        ahead << QStringLiteral("SQDB-%1.DB").arg(QDate(2025, 6, day).toString(QStringLiteral("yyyyMMdd")));
    }
    const QStringList others = {"SQDB-2024.DB"};
    QStringList expected = ahead + others;
    expected.sort();
    QCOMPARE(copies(dir.path()), expected);

    // Back to the right date: each start keeps its own copy and drops the
    // oldest written, not the lowest name.
    QCOMPARE(startOn(dir.path(), "2024-05-02"), QStringLiteral("started\n"));
    QCOMPARE(startOn(dir.path(), "2024-05-03"), QStringLiteral("started\n"));
    expected = QStringList{"SQDB-20240502.DB", "SQDB-20240503.DB"} + ahead.mid(2) + others;
    expected.sort();
    QCOMPARE(copies(dir.path()), expected);
    QVERIFY(QFile::exists(backup.filePath(QStringLiteral("notes.txt"))));
    QVERIFY(!QFile::exists(backup.filePath(QStringLiteral("SQDB-20240401.DB.part"))));
}

void TestStartBackup::dayNameTakenByAFolderIsTold()
{
    QTemporaryDir dir;
    QCOMPARE(startOn(dir.path(), "2024-05-10"), QStringLiteral("started\n"));
    const QString taken = dir.filePath(QStringLiteral("backup/SQDB-20240511.DB"));
    QVERIFY(QDir().mkpath(taken));
    // Told at each start that cannot copy, once, and the start goes on.
    for (int start = 0; start < 2; ++start) {
        const QStringList lines = startOn(dir.path(), "2024-05-11").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("message: ") + taken), qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), QStringLiteral("started"));
    }
    QVERIFY(QFileInfo(taken).isDir());
}

// What a start makes holds health records: the user's alone. A log that is
// there keeps its mode.
void TestStartBackup::filesAreTheUsersAlone()
{
    const auto userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const auto folder = userOnly | QFile::ExeOwner | QFile::ExeUser;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("made/SQDB.DB"));
    {
        ProgramRun first(Program, {QStringLiteral("--dir"), QStringLiteral("made")}, dir.path(),
                         {{QStringLiteral("BPLG_TEST_START"), QStringLiteral("stay")},
                          {QStringLiteral("BPLG_TEST_TODAY"), QStringLiteral("2024-05-10")}});
        QVERIFY(first.waitForLine(QStringLiteral("started")));
        QCOMPARE(QFile::permissions(dir.filePath(QStringLiteral("made"))), folder);
        QCOMPARE(QFile::permissions(log), userOnly);
        QCOMPARE(QFile::permissions(log + QStringLiteral(".lock")), userOnly);
        first.kill();
    }
    QVERIFY(QFile::setPermissions(log, userOnly | QFile::ReadGroup | QFile::ReadOther));
    ProgramRun next(Program, {QStringLiteral("--dir=made")}, dir.path(),
                    {{QStringLiteral("BPLG_TEST_START"), QStringLiteral("exit")},
                     {QStringLiteral("BPLG_TEST_TODAY"), QStringLiteral("2024-05-11")}});
    QVERIFY(next.finish());
    QCOMPARE(next.out(), QStringLiteral("started\n"));
    QCOMPARE(QFile::permissions(log), userOnly | QFile::ReadGroup | QFile::ReadOther);
    QCOMPARE(QFile::permissions(dir.filePath(QStringLiteral("made/backup"))), folder);
    QCOMPARE(QFile::permissions(dir.filePath(QStringLiteral("made/backup/SQDB-20240511.DB"))), userOnly);
}

namespace {

// The answer of the sqlite3 shell to one statement on the directory's log.
QString onLog(const QString &dir, const QString &sql)
{
    ProgramRun run(QStringLiteral("sqlite3"), {dir + QStringLiteral("/SQDB.DB"), sql}, dir);
    return run.finish() ? run.out() : QStringLiteral("failed: ") + run.err();
}

} // namespace

// SQLite would take an empty file for a new log without a word.
void TestStartBackup::emptyLogIsToldAndBegunAgain()
{
    QTemporaryDir dir;
    QFile empty(dir.filePath(QStringLiteral("SQDB.DB")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QCOMPARE(startOn(dir.path(), "2024-05-10"),
             QStringLiteral("message: 記録ファイル SQDB.DB は空（0 バイト）でした。新しい記録を始めます\nstarted\n"));
    QCOMPARE(copies(dir.path()), QStringList());
    QCOMPARE(onLog(dir.path(), QStringLiteral("select DT from IBPLG order by CNT")),
             QStringLiteral("記入例\n2024/05/10\n"));
    QCOMPARE(startOn(dir.path(), "2024-05-11"), QStringLiteral("started\n"));
}

// A person may keep the log in a synchronised folder through a link.
void TestStartBackup::linkedLogStaysUsable()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("synced")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work")));
    const QString work = dir.filePath(QStringLiteral("work"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("synced/SQDB.DB")), work + QStringLiteral("/SQDB.DB")));
    QCOMPARE(startOn(work, "2024-05-10"), QStringLiteral("started\n"));
    QCOMPARE(startOn(work, "2024-05-11"), QStringLiteral("started\n"));
    QVERIFY(QFileInfo(work + QStringLiteral("/SQDB.DB")).isSymLink());
    QCOMPARE(copies(work), QStringList{"SQDB-20240511.DB"});
    QCOMPARE(onLog(dir.filePath(QStringLiteral("synced")), QStringLiteral("select DT from IBPLG order by CNT")),
             QStringLiteral("記入例\n2024/05/10\n2024/05/11\n"));
}

// Two days under one number could be neither saved nor deleted: the start
// gives the later ones numbers of their own, after the day's copy.
void TestStartBackup::sharedRecordNumbersAreRepaired()
{
    QTemporaryDir dir;
    for (const char *day : {"2024-05-10", "2024-05-11", "2024-05-12"})
        QCOMPARE(startOn(dir.path(), day), QStringLiteral("started\n"));
    const QString numbers = QStringLiteral("select CNT || ' ' || DT from IBPLG order by rowid");
    const QString before = onLog(dir.path(), numbers);
    const QStringList rows = before.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 4);
    const QString shared = rows.at(1).section(QLatin1Char(' '), 0, 0);
    QCOMPARE(onLog(dir.path(),
                   QStringLiteral("update IBPLG set CNT = %1 where DT in ('2024/05/11', '2024/05/12')").arg(shared)),
             QString());

    QCOMPARE(startOn(dir.path(), "2024-05-13"),
             QStringLiteral("message: 同じ記録番号の記録があったため、次の日の記録に新しい記録番号を付けました: "
                            "2024/05/11、2024/05/12\nstarted\n"));
    QCOMPARE(onLog(dir.path(), QStringLiteral("select count(distinct CNT) || ' ' || count(*) from IBPLG")),
             QStringLiteral("5 5\n"));
    QCOMPARE(onLog(dir.path(), QStringLiteral("select DT from IBPLG where CNT = %1").arg(shared)),
             QStringLiteral("2024/05/10\n"));
    // The day's copy was taken before, with the numbers as they were.
    ProgramRun copy(QStringLiteral("sqlite3"),
                    {dir.filePath(QStringLiteral("backup/SQDB-20240513.DB")),
                     QStringLiteral("select count(distinct CNT) from IBPLG")},
                    dir.path());
    QVERIFY(copy.finish());
    QCOMPARE(copy.out(), QStringLiteral("2\n"));
    QCOMPARE(startOn(dir.path(), "2024-05-13"), QStringLiteral("started\n"));
}

// A log its user may not write: told once as read-only at start, and the
// start makes no record in it. The program runs as a user without the
// right, since root may write any file.
void TestStartBackup::readOnlyLogIsToldOnceAndLeftAlone()
{
    QTemporaryDir dir;
    QCOMPARE(startOn(dir.path(), "2024-05-10"), QStringLiteral("started\n"));
    const QString log = dir.filePath(QStringLiteral("SQDB.DB"));
    QVERIFY(QFile::setPermissions(dir.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QByteArray before = hashOf(log);
    ProgramRun run(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"), Program},
        dir.path(),
        {{QStringLiteral("BPLG_TEST_START"), QStringLiteral("exit")},
         {QStringLiteral("BPLG_TEST_TODAY"), QStringLiteral("2024-05-11")},
         {QStringLiteral("HOME"), dir.path()}});
    QVERIFY(run.finish());
    QCOMPARE(run.out(),
             QStringLiteral("message: 記録ファイル %1 は読み取り専用のため、保存できません"
                            "（アクセスが許可されていません（%2））\n記録は見るだけになります\nstarted\n")
                 .arg(log, QString::fromLocal8Bit(std::strerror(EACCES))));
    QCOMPARE(hashOf(log), before);
}

QTEST_GUILESS_MAIN(TestStartBackup)
#include "tst_startbackup.moc"
