// The command line through the real program as a process.
#include "ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every file and folder under the directory, relative, sorted.
QStringList listing(const QString &root)
{
    QStringList names;
    // Hidden entries are listed too, so a dot file left behind by the program would make the
    // comparison in cases() fail.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, so the names are sorted to compare with a fixed list. The
    // sort is case-sensitive, capitals first: "old/SQDB.DB" comes before "old/keep.txt", and the
    // expected lists have to be written that way.
    names.sort();
    return names;
}

} // namespace

// Each row of cases_data() is one run of the program in a fresh temporary directory. A row gives
// the files to make, the arguments, and the exit status, output and directory listing expected
// afterwards.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
};

// The values of a row are streamed in the order of the columns. An empty "out" or "err" matches
// whatever was printed, since cases() only looks for the text within the output.
void TestCommandLine::cases_data()
{
    QTest::addColumn<QStringList>("before"); // files made first
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("starts"); // a window is expected
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // stdout holds it; "@" stands for the directory
    QTest::addColumn<QString>("err"); // stderr holds it
    QTest::addColumn<QStringList>("after"); // the whole listing afterwards

    const QStringList none;
    const QString log = QStringLiteral("SQDB.DB");
    QTest::newRow("help") << none << QStringList{"--help"} << false << 0 << QStringLiteral("使い方: BPLG") << QString()
                          << none;
    QTest::newRow("short help") << none << QStringList{"-h"} << false << 0 << QStringLiteral("--dir PATH") << QString()
                                << none;
    QTest::newRow("help wins, new --dir not made") << none << QStringList{"--dir", "new", "--help"} << false << 0
                                                   << QStringLiteral("--where") << QString() << none;
    QTest::newRow("version") << none << QStringList{"--version"} << false << 0
                             << QStringLiteral("BPLG (血圧記録) " BPLG_VERSION "\n") << QString() << none;
    QTest::newRow("where") << none << QStringList{"--where"} << false << 0 << QStringLiteral("@/SQDB.DB\n") << QString()
                           << none;
    QTest::newRow("where in a new --dir, not made") << none << QStringList{"--dir=a/b", "--where"} << false << 0
                                                    << QStringLiteral("@/a/b/SQDB.DB\n") << QString() << none;
    QTest::newRow("unknown option") << none << QStringList{"--bogus"} << false << 2 << QString()
                                    << QStringLiteral("知らないオプションです: --bogus") << none;
    // A bad option beats --help wherever it stands: the status is 2, not 0.
    QTest::newRow("unknown option after help")
        << none << QStringList{"--help", "-x"} << false << 2 << QString() << QStringLiteral("-x") << none;
    QTest::newRow("stray argument") << none << QStringList{"SQDB.DB"} << false << 2 << QString()
                                    << QStringLiteral("余分な引数です: SQDB.DB") << none;
    QTest::newRow("--dir without a path")
        << none << QStringList{"--dir"} << false << 2 << QString() << QStringLiteral("--dir には PATH") << none;
    QTest::newRow("--dir followed by an option") << none << QStringList{"--dir", "--where"} << false << 2 << QString()
                                                 << QStringLiteral("--dir には PATH") << none;
    // With "=" the rest is taken as the path even if it looks like an option, unlike "--dir
    // --where" above. The folder "-x" is made and the log put in it.
    QTest::newRow("--dir= takes a leading -")
        << none << QStringList{"--dir=-x"} << true << 0 << QStringLiteral("started") << QString()
        << QStringList{"-x", "-x/" + log};
    QTest::newRow("switch with a value") << none << QStringList{"--version=2"} << false << 2 << QString()
                                         << QStringLiteral("--version は値を取りません") << none;
    // The arguments are well formed here but the folder can't be made, so the status is 1 rather
    // than the 2 of a usage error.
    QTest::newRow("--dir is a file") << QStringList{"afile"} << QStringList{"--dir", "afile"} << false << 1 << QString()
                                     << QStringLiteral("afile を作れません") << QStringList{"afile"};
    QTest::newRow("--dir new, made with its parents")
        << none << QStringList{"--dir", "new/deeper"} << true << 0 << QStringLiteral("started") << QString()
        << QStringList{"new", "new/deeper", "new/deeper/" + log};
    QTest::newRow("--dir existing") << QStringList{"old/keep.txt"} << QStringList{"--dir=old"} << true << 0
                                    << QStringLiteral("started") << QString()
                                    << QStringList{"old", "old/" + log, "old/keep.txt"};
    QTest::newRow("plain start") << none << QStringList() << true << 0 << QStringLiteral("started") << QString()
                                 << QStringList{log};
}

void TestCommandLine::cases()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, arguments);
    QFETCH(bool, starts);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : before) {
        // For "old/keep.txt" this makes "old"; for "afile" the path is ".", which exists already,
        // and mkpath succeeds on that too.
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(name).path()));
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when it goes out of scope at the end of each turn,
        // before the program starts.
        QCOMPARE(file.write("kept"), qint64(4));
    }
    // What prints must not need a display: without one, making the
    // application object would end the process.
    QMap<QString, QString> env{{"BPLG_TEST_START", "exit"}, {"BPLG_TEST_TODAY", "2024-05-10"}};
    if (!starts)
        env.insert({{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    ProgramRun run(QStringLiteral(BPLG_PROGRAM), arguments, dir.path(), env);
    QVERIFY(run.finish());
    QCOMPARE(run.status(), status);
    // The canonical path has symbolic links resolved, as a temporary directory may be reached
    // through one. With the directory at /tmp/x, "@/a/b/SQDB.DB" becomes "/tmp/x/a/b/SQDB.DB".
    // This has to come before the comparison with the output.
    out.replace(QLatin1Char('@'), QDir(dir.path()).canonicalPath());
    QVERIFY2(run.out().contains(out), qPrintable(run.out()));
    QVERIFY2(run.err().contains(err), qPrintable(run.err()));
    // Checked in both directions: a row that expects no window also fails if "started" is printed,
    // which an empty "out" would let through.
    QCOMPARE(run.out().contains(QStringLiteral("started")), starts);
    // An empty "err" proves nothing above, so the runs that only print and succeed are held to a
    // silent stderr here.
    if (!starts && status == 0)
        QCOMPARE(run.err(), QString());
    // The whole listing is compared, so --where or --help creating a folder or a log fails the
    // row, as does losing a file made beforehand.
    QCOMPARE(listing(dir.path()), after);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
