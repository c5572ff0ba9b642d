// The log's own settings, the patient's name and the target, in their
// table beside the record table.
#include "TempWorkDir.h"

#include "core/AppError.h"
#include "store/DailyBackup.h"
#include "store/LogSettings.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets a test table carry the enum as a column; the macro has to stand outside a namespace.
Q_DECLARE_METATYPE(LogSettings::Fallback)

namespace {

const QDate Today(2024, 5, 10);

// A log as the program makes it, open through the store.
struct OpenLog
{
    // dm comes before store because store is built on it: members are made in this order and go in
    // reverse.
    Tdm dm;
    Store store{dm, nullptr};

    OpenLog()
    {
        store.uqCdb();
        store.uqCtbl(1);
    }
    QSqlDatabase db() const { return dm.csq(); }
    void run(const QString &sql)
    {
        QSqlQuery query(db());
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }
};

} // namespace

// Each test has a working folder of its own, and OpenLog makes or opens the log there. A second
// OpenLog in the same folder therefore plays the next start of the program. LogSettings::read
// answers odd content with defaults and tells so through fallback, while write throws AppError
// when the table refuses a value.
class TestLogSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newLogHasTheDefaults();
    void valuesThatDoNotRead_data();
    void valuesThatDoNotRead();
    void roundTrip();
    void refusedWriteKeepsTheStored();
    void carriedByTheBackupCopy();

private:
    std::unique_ptr<TempWorkDir> m_dir;
};

void TestLogSettings::init()
{
    m_dir = std::make_unique<TempWorkDir>();
}

void TestLogSettings::cleanup()
{
    m_dir.reset();
}

void TestLogSettings::newLogHasTheDefaults()
{
    OpenLog log;
    const LogSettings read = LogSettings::read(log.db());
    QCOMPARE(read.fallback, LogSettings::Fallback::Missing);
    QCOMPARE(read.name, QString());
    // The extra parentheses keep the comma in {125, 75} from splitting the macro's arguments.
    QCOMPARE(read.target, (HomeTarget{125, 75}));
}

void TestLogSettings::valuesThatDoNotRead_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<LogSettings::Fallback>("fallback");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");

    // Both texts go in by one arg call, so a percent sign in a value is not taken for a marker;
    // quotes are not escaped, so the values must have none.
    auto set = [](const QString &key, const QString &value) {
        return QStringLiteral("insert into BPSET values ('%1', '%2')").arg(key, value);
    };
    QTest::newRow("nothing set yet") << QStringList{} << LogSettings::Fallback::Missing << QString() << u"125/75"_s;
    QTest::newRow("both read") << QStringList{set(u"NAME"_s, u"山田 花子"_s), set(u"TARGET"_s, u"135/85"_s)}
                               << LogSettings::Fallback::None << u"山田 花子"_s << u"135/85"_s;
    QTest::newRow("diastolic above systolic: the default target, the name kept")
        << QStringList{set(u"NAME"_s, u"山田 花子"_s), set(u"TARGET"_s, u"80/130"_s)}
        << LogSettings::Fallback::Unreadable << u"山田 花子"_s << u"125/75"_s;
    QTest::newRow("target outside the plausible range")
        << QStringList{set(u"TARGET"_s, u"301/80"_s)} << LogSettings::Fallback::Unreadable << QString() << u"125/75"_s;
    // 20 lies below 300, so checking the order of the two alone would let this pair through.
    QTest::newRow("target a pair no body has, typed into the table by hand")
        << QStringList{set(u"TARGET"_s, u"300/20"_s)} << LogSettings::Fallback::Unreadable << QString() << u"125/75"_s;
    // Full-width digits: digits to Unicode, but not accepted in a stored target.
    QTest::newRow("target not numbers") << QStringList{set(u"TARGET"_s, u"１３０/８０"_s)}
                                        << LogSettings::Fallback::Unreadable << QString() << u"125/75"_s;
    // With a name stored, the absent target counts as Unreadable; among these rows only the empty
    // table gives Missing.
    QTest::newRow("no target row") << QStringList{set(u"NAME"_s, u"山田"_s)} << LogSettings::Fallback::Unreadable
                                   << u"山田"_s << u"125/75"_s;
    // char(10) puts a line break into the stored name. The name falls back to empty and the good
    // target stays, so each value is judged by itself.
    QTest::newRow("name on two lines")
        << QStringList{u"insert into BPSET values ('NAME', '山田' || char(10) || '花子')"_s,
                       set(u"TARGET"_s, u"130/80"_s)}
        << LogSettings::Fallback::Unreadable << QString() << u"130/80"_s;
    // 41 characters, one past the limit: the name is dropped, not cut to forty.
    QTest::newRow("name past forty characters")
        << QStringList{set(u"NAME"_s, QString(41, u'名')), set(u"TARGET"_s, u"130/80"_s)}
        << LogSettings::Fallback::Unreadable << QString() << u"130/80"_s;
    QTest::newRow("a table of another shape") << QStringList{u"drop table BPSET"_s, u"create table BPSET (A integer)"_s}
                                              << LogSettings::Fallback::Unreadable << QString() << u"125/75"_s;
}

void TestLogSettings::valuesThatDoNotRead()
{
    QFETCH(QStringList, statements);
    QFETCH(LogSettings::Fallback, fallback);
    QFETCH(QString, name);
    QFETCH(QString, target);
    OpenLog log;
    for (const QString &sql : statements)
        log.run(sql);
    const LogSettings read = LogSettings::read(log.db());
    QCOMPARE(read.fallback, fallback);
    QCOMPARE(read.name, name);
    QCOMPARE(read.target.text(), target);
}

// Written values come back on the next start, as stored text; a name with
// a quote is a value, never part of the statement; the table beside the
// record table leaves the dictionary check alone.
void TestLogSettings::roundTrip()
{
    // Pasted into a statement, the quote would end the text and the rest would drop the record
    // table.
    const QString name = u"O'Brien'); drop table IBPLG; --"_s;
    {
        OpenLog log;
        LogSettings settings;
        settings.name = u"山田"_s;
        settings.write(log.db());
        settings.name = name;
        settings.target = {135, 85};
        settings.write(log.db());
    }
    OpenLog log;
    const LogSettings read = LogSettings::read(log.db());
    QCOMPARE(read.fallback, LogSettings::Fallback::None);
    QCOMPARE(read.name, name);
    QCOMPARE(read.target, (HomeTarget{135, 85}));
    QSqlQuery query(log.db());
    QVERIFY(query.exec(u"select count(*) from BPSET"_s) && query.next());
    // Two writes of two values leave two rows: the second write replaces by key.
    QCOMPARE(query.value(0).toInt(), 2);
    QVERIFY(query.exec(u"select count(*) from IBPLG"_s) && query.next());
    QCOMPARE(query.value(0).toInt(), 1); // the sample record
}

void TestLogSettings::refusedWriteKeepsTheStored()
{
    OpenLog log;
    log.run(u"drop table BPSET"_s);
    // The check refuses only the new target, 135/85; the new name alone would pass. If the name
    // goes first the write fails halfway, and finding the old name afterwards shows that it was
    // undone.
    log.run(u"create table BPSET (KEY text primary key, VAL text not null check (VAL <> '135/85'))"_s);
    log.run(u"insert into BPSET values ('NAME', '山田'), ('TARGET', '130/80')"_s);
    LogSettings settings;
    settings.name = u"鈴木"_s;
    settings.target = {135, 85};
    QVERIFY_THROWS_EXCEPTION(AppError, settings.write(log.db()));
    // Nothing of the refused write is stored: the name is the old one too.
    const LogSettings read = LogSettings::read(log.db());
    QCOMPARE(read.name, u"山田"_s);
    QCOMPARE(read.target, (HomeTarget{130, 80}));
}

void TestLogSettings::carriedByTheBackupCopy()
{
    {
        OpenLog log;
        LogSettings settings;
        settings.name = u"山田 花子"_s;
        settings.target = {130, 80};
        settings.write(log.db());
    }
    DailyBackup backup(Store::LogFile);
    QVERIFY(backup.run(Today));
    // The copy opens as a log of its own, with the settings.
    TempWorkDir restored;
    // QFile::copy does not overwrite, so the copy has to be in place before OpenLog makes a log in
    // the restored folder.
    QVERIFY(QFile::copy(m_dir->file(u"backup/SQDB-20240510.DB"_s), restored.file(Store::LogFile)));
    OpenLog log;
    const LogSettings read = LogSettings::read(log.db());
    QCOMPARE(read.fallback, LogSettings::Fallback::None);
    QCOMPARE(read.name, u"山田 花子"_s);
    QCOMPARE(read.target, (HomeTarget{130, 80}));
}

QTEST_GUILESS_MAIN(TestLogSettings)
#include "tst_logsettings.moc"
