// An install into a temporary prefix, and the launcher the menu entry runs,
// started as a process with its own home.
#include "ProgramRun.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray bytes(const QString &path)
{
    // A file that cannot be opened reads as empty, so the comparison with "edited" fails if the
    // file has gone.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// initTestCase() installs once and the other tests share that prefix. Each test that starts the
// launcher sets m_home to a directory of its own before it calls environment(), which reads it;
// otherwise it would run with the home of the test before.
class TestLauncher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installPutsEveryFile();
    void firstStartPreparesTheDataDirectory_data();
    void firstStartPreparesTheDataDirectory();
    void templateIsCopiedOnce();
    void whereTellsAndPreparesNothing();
    void helpDescribesTheLauncher();
    void windowMatchesTheMenuEntry();

private:
    QMap<QString, QString> environment(const QString &xdgDataHome = QString()) const;

    // Holds the installed tree for as long as the test object lives; the paths below point into
    // it.
    QTemporaryDir m_root;
    QString m_prefix;
    QString m_launcher;
    QString m_home;
};

void TestLauncher::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_prefix = m_root.filePath(QStringLiteral("usr"));
    m_launcher = m_prefix + QStringLiteral("/bin/bplg");
    // Runs CMake's own install step on the build directory, so that tree has to be built already.
    // If this function fails, Qt Test does not run the tests that need the prefix.
    ProgramRun install(
        QStringLiteral(CMAKE_COMMAND_PATH),
        {QStringLiteral("--install"), QStringLiteral(BPLG_BUILD_DIR), QStringLiteral("--prefix"), m_prefix},
        m_root.path());
    QVERIFY(install.finish());
    QVERIFY2(install.status() == 0, qPrintable(install.err()));
}

QMap<QString, QString> TestLauncher::environment(const QString &xdgDataHome) const
{
    // With no argument XDG_DATA_HOME is passed as an empty value, which the XDG rules treat like
    // an unset one. The start mode "exit" lets the tests wait for the program to finish, and the
    // fixed day keeps them independent of the clock.
    return {{QStringLiteral("HOME"), m_home},
            {QStringLiteral("XDG_DATA_HOME"), xdgDataHome},
            {QStringLiteral("BPLG_TEST_START"), QStringLiteral("exit")},
            {QStringLiteral("BPLG_TEST_TODAY"), QStringLiteral("2024-05-10")}};
}

void TestLauncher::installPutsEveryFile()
{
    const QStringList files = {
        "libexec/bplg/BPLG",
        "bin/bplg",
        "share/man/man1/bplg.1.gz",
        "share/man/ja/man1/bplg.1.gz",
        "share/doc/bplg/copyright",
        "share/doc/bplg/changelog.Debian.gz",
        "share/lintian/overrides/bplg",
        "share/bplg/bppr.fr3",
        "share/applications/jp.bplg.BPLG.desktop",
        "share/icons/hicolor/scalable/apps/jp.bplg.BPLG.svg",
        "share/metainfo/jp.bplg.BPLG.metainfo.xml",
    };
    for (const QString &file : files)
        QVERIFY2(QFileInfo::exists(m_prefix + QLatin1Char('/') + file), qPrintable(file));
    QVERIFY(QFileInfo(m_launcher).isExecutable());
    // One command on the PATH.
    QCOMPARE(QDir(m_prefix + QStringLiteral("/bin")).entryList(QDir::Files), QStringList{u"bplg"_s});
    // Compared byte for byte, so an install step that altered the template would show.
    QCOMPARE(bytes(m_prefix + QStringLiteral("/share/bplg/bppr.fr3")),
             bytes(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3")));
}

void TestLauncher::firstStartPreparesTheDataDirectory_data()
{
    QTest::addColumn<QString>("xdgDataHome"); // "@" stands for the test's root
    QTest::addColumn<QString>("directory");
    QTest::newRow("XDG_DATA_HOME unset") << QString() << "@/home/.local/share/bplg";
    QTest::newRow("XDG_DATA_HOME set") << "@/data"
                                       << "@/data/bplg";
    // The XDG rules allow only absolute paths here. The value has no "@" to replace, so it reaches
    // the launcher as plain "data" and the directory under the home is expected instead.
    QTest::newRow("relative XDG_DATA_HOME is ignored") << "data"
                                                       << "@/home/.local/share/bplg";
}

void TestLauncher::firstStartPreparesTheDataDirectory()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, directory);
    QTemporaryDir root;
    m_home = root.filePath(QStringLiteral("home"));
    // Only the home itself exists; .local/share, or the data directory of the second row, is left
    // for the launcher to make.
    QVERIFY(QDir().mkpath(m_home));
    xdgDataHome.replace(QLatin1Char('@'), root.path());
    directory.replace(QLatin1Char('@'), root.path());

    ProgramRun run(m_launcher, {}, root.path(), environment(xdgDataHome));
    QVERIFY(run.finish());
    QVERIFY2(run.status() == 0, qPrintable(run.err()));
    QCOMPARE(run.out(), QStringLiteral("started\n"));
    // Sorting by name is case-sensitive, so the capital S comes before the small b.
    QCOMPARE(QDir(directory).entryList(QDir::Files, QDir::Name), QStringList({"SQDB.DB", "bppr.fr3"}));
    QCOMPARE(bytes(directory + QStringLiteral("/bppr.fr3")), bytes(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3")));
    // The folder and the log hold health records: the user's alone.
    const auto userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // A directory also needs the execute right to be entered: 0700 here against 0600 for the file.
    QCOMPARE(QFileInfo(directory).permissions(), userOnly | QFile::ExeOwner | QFile::ExeUser);
    QCOMPARE(QFileInfo(directory + QStringLiteral("/SQDB.DB")).permissions(), userOnly);
    // Nothing in the directory it was started from.
    QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
}

void TestLauncher::templateIsCopiedOnce()
{
    QTemporaryDir root;
    m_home = root.path();
    const QString edited = root.filePath(QStringLiteral(".local/share/bplg/bppr.fr3"));
    {
        // The block ends the first run's object before the file it prepared is changed.
        ProgramRun first(m_launcher, {}, root.path(), environment());
        QVERIFY(first.finish());
        QCOMPARE(first.status(), 0);
    }
    QFile file(edited);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write("edited"), qint64(6));
    // Closing flushes the six bytes, so the second start finds the edited template on disk.
    file.close();
    ProgramRun second(m_launcher, {}, root.path(), environment());
    QVERIFY(second.finish());
    QCOMPARE(second.status(), 0);
    QCOMPARE(bytes(edited), QByteArray("edited"));
}

void TestLauncher::whereTellsAndPreparesNothing()
{
    QTemporaryDir root;
    m_home = root.path();
    ProgramRun run(m_launcher, {QStringLiteral("--where")}, root.path(), environment());
    QVERIFY(run.finish());
    QCOMPARE(run.status(), 0);
    // The expected path is the canonical one, which matters where the temporary directory is
    // reached through a link.
    QCOMPARE(run.out(), QDir(root.path()).canonicalPath() + QStringLiteral("/.local/share/bplg/SQDB.DB\n"));
    // Hidden entries are listed as well, since a prepared data directory would show up as .local.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestLauncher::helpDescribesTheLauncher()
{
    QTemporaryDir root;
    m_home = root.path();
    ProgramRun run(m_launcher, {QStringLiteral("--help")}, root.path(), environment());
    QVERIFY(run.finish());
    QCOMPARE(run.status(), 0);
    const QString help = run.out();
    QVERIFY2(help.startsWith(u"使い方: bplg [オプション]\n"_s), qPrintable(help));
    QVERIFY2(help.contains(u"~/.local/share/bplg"_s) && help.contains(u"--where"_s), qPrintable(help));
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The window's class is what the menu entry's StartupWMClass names, and it
// carries an icon: started from the launcher on a virtual X display.
void TestLauncher::windowMatchesTheMenuEntry()
{
    // All three tools are needed, and one missing skips the test instead of failing it.
    for (const char *tool : {"Xvfb", "xwininfo", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    QFile entry(m_prefix + QStringLiteral("/share/applications/jp.bplg.BPLG.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    // The multiline option lets ^ and $ match at each line of the entry; without it they would
    // match only at the ends of the whole text.
    const auto match = QRegularExpression(u"^StartupWMClass=(.+)$"_s, QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(entry.readAll()));
    QVERIFY(match.hasMatch());
    const QString wmClass = match.captured(1);

    // The server writes its display number when it is ready.
    ProgramRun server(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
        m_root.path());
    QVERIFY(server.process().waitForReadyRead(30000));
    // Waits for the line's end and not just for output, so that a display number such as 12 is not
    // taken as 1 when it arrives in pieces.
    QTRY_VERIFY_WITH_TIMEOUT(server.out().endsWith(u'\n'), 30000);
    const QString display = u":"_s + server.out().trimmed();

    QTemporaryDir root;
    m_home = root.path();
    // Starts from the common environment and overrides it: "stay" replaces "exit" so that the
    // window can be inspected, and xcb makes Qt use the X display given here.
    QMap<QString, QString> env = environment();
    env.insert(QStringLiteral("BPLG_TEST_START"), QStringLiteral("stay"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Declared after the server and so destroyed before it, which lets the program go while its
    // display still exists.
    ProgramRun program(m_launcher, {}, root.path(), env);
    QVERIFY2(program.waitForLine(QStringLiteral("started")), qPrintable(program.err()));

    // Runs one X tool against the private display. A tool that does not finish gives an empty
    // string, which matches neither the window pattern nor the icon's prefix.
    auto tool = [&display](const QString &name, QStringList arguments) {
        ProgramRun run(name, QStringList{QStringLiteral("-display"), display} + arguments, QDir::tempPath());
        return run.finish() ? run.out() : QString();
    };
    // "0x400007 "title": ("instance" "class")  902x633+190+120 ..." for each window.
    static const QRegularExpression window(uR"re(^\s*(0x[0-9a-f]+) .*\("([^"]*)" "([^"]*)"\)\s+(\d+)x(\d+))re"_s,
                                           QRegularExpression::MultilineOption);
    const QString tree = tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    QString mainWindow;
    // Captures 1, 3 and 4 are the window's id, class and width; in the sample line above,
    // 0x400007, "class" and 902. The width tells the main window from others of the same class.
    for (auto it = window.globalMatch(tree); it.hasNext();) {
        const auto w = it.next();
        if (w.captured(3) == wmClass && w.captured(4) == u"902"_s)
            mainWindow = w.captured(1);
    }
    QVERIFY2(!mainWindow.isEmpty(), qPrintable(tree));
    // The icon comes once the window has painted the day.
    QString icon;
    // The macro evaluates its expression again on each try, so xprop is run anew until the
    // property is set. The message is cut to 200 characters because an icon's data is long.
    QTRY_VERIFY2_WITH_TIMEOUT(
        (icon = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), mainWindow, QStringLiteral("_NET_WM_ICON")}))
            .startsWith(u"_NET_WM_ICON(CARDINAL) = "_s),
        qPrintable(icon.left(200)), 30000);
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
