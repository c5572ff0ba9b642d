/*
 * Drives AtomicFile on real files in a work directory and judges it by what is left on disk.
 * init() plants a file with known old bytes before each data row, then the test writes new content
 * or is refused. read() and entries() look from outside the writer, so they see what another
 * program would see. Failures have to arrive as AppError, whose text is searched for the path and
 * the reason.
 */
#include "TempWorkDir.h"
#include "core/AppError.h"
#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// The whole-file writer through its API: the old file stays until commit(),
// nothing is left behind, and a failure names the path and the system's
// reason. Full disks and kills are tested on the CSV export's child process.
class TestAtomicFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void endings_data();
    void endings();
    void failures_data();
    void failures();
    void plantedLinkIsReplaced_data();
    void plantedLinkIsReplaced();
    void oddKindIsRefused_data();
    void oddKindIsRefused();

private:
    QByteArray read() const;
    QStringList entries() const;

    // Owned: made in init() and deleted in cleanup(), which Qt Test runs around each data row, so
    // no row sees another's files.
    TempWorkDir *m_dir = nullptr;
    QString m_path;
};

namespace {

const QByteArray Old = "old content\r\n";
// At 100,002 bytes it differs from Old's 13 in length as well as content, so a partial write
// matches neither.
const QByteArray New = QByteArray(100000, 'n') + "\r\n";

} // namespace

void TestAtomicFile::init()
{
    m_dir = new TempWorkDir;
    // The name is not ASCII, so the tests also cover the encoding of file names and of paths in
    // error texts.
    m_path = m_dir->file(QStringLiteral("血圧.CSV"));
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Old);
}

void TestAtomicFile::cleanup()
{
    delete m_dir;
}

QByteArray TestAtomicFile::read() const
{
    QFile f(m_path);
    // The marker keeps a lost file apart from an empty one when the result is compared.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList TestAtomicFile::entries() const
{
    // Hidden shows dot files and System shows FIFOs and dangling links, so a leftover of those
    // kinds is listed too.
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestAtomicFile::endings_data()
{
    QTest::addColumn<QString>("ending"); // commit, cancel or scope
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("commit replaces the file") << "commit" << New;
    QTest::newRow("cancel keeps the old file") << "cancel" << Old;
    QTest::newRow("leaving the scope keeps the old file") << "scope" << Old;
}

void TestAtomicFile::endings()
{
    QFETCH(QString, ending);
    QFETCH(QByteArray, expected);
    {
        // The inner block makes the destructor run before the checks below; in the scope row it is
        // the only thing that ends the write.
        AtomicFile file(m_path);
        QCOMPARE(file.path(), m_path);
        file.open();
        QCOMPARE(file.device().write(New), qint64(New.size()));
        QCOMPARE(read(), Old); // untouched while the new content is written
        if (ending == QLatin1String("commit"))
            file.commit();
        else if (ending == QLatin1String("cancel"))
            file.cancel();
    }
    QCOMPARE(read(), expected);
    QCOMPARE(entries(), QStringList{QStringLiteral("血圧.CSV")});
}

void TestAtomicFile::failures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("error");

    QTest::newRow("open in a missing directory") << "missing directory" << ENOENT;
    QTest::newRow("rename over a directory") << "directory in the way" << EISDIR;
}

void TestAtomicFile::failures()
{
    QFETCH(QString, failure);
    QFETCH(int, error);
    QString path = m_path;
    if (failure == QLatin1String("missing directory"))
        path = m_dir->file(QStringLiteral("nope/血圧.CSV"));
    else
        path = m_dir->file(QStringLiteral("dir"));
    try {
        AtomicFile file(path);
        file.open();
        file.device().write(New);
        // In the second row open() succeeds because nothing is at the path yet; the directory made
        // here, between open() and commit(), is what stops the rename with EISDIR. The first row
        // expects ENOENT from open(), before this line could create the missing folder.
        QVERIFY(QDir().mkpath(path));
        file.commit();
        QFAIL("no failure");
    } catch (const AppError &e) {
        QVERIFY2(e.text().startsWith(QDir::toNativeSeparators(path)), qPrintable(e.text()));
        // The expected words come from strerror() at run time, so the check does not depend on the
        // system's language.
        QVERIFY2(e.text().contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(e.text()));
    }
    QCOMPARE(read(), Old);
    QStringList left = entries();
    // The second row made this directory itself; in the first there is nothing to remove.
    left.removeAll(QStringLiteral("dir"));
    QCOMPARE(left, QStringList{QStringLiteral("血圧.CSV")});
}

// A link in the file's place is replaced by the new file, the user's alone;
// what it pointed to stays as it was, or stays missing.
void TestAtomicFile::plantedLinkIsReplaced_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to another file") << false;
    QTest::newRow("link to nothing") << true;
}

void TestAtomicFile::plantedLinkIsReplaced()
{
    QFETCH(bool, dangling);
    const QString other = m_dir->file(QStringLiteral("other.txt"));
    if (!dangling) {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Old);
        // Group and others may read the target (0644), so a writer that took over its permissions
        // would fail the owner-only check below.
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    // QFile::link() does not overwrite, so the planted file has to go first.
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QFile::link(other, m_path));
    {
        AtomicFile file(m_path);
        file.open();
        file.device().write(New);
        file.commit();
    }
    QVERIFY(!QFileInfo(m_path).isSymLink());
    QCOMPARE(read(), New);
    // Qt reports the owner's rights as Owner and, for the user running the test, again as User, so
    // mode 0600 reads as these four flags.
    QCOMPARE(QFile::permissions(m_path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // In the dangling row the target must still be missing: a write that followed the link would
    // have created it.
    QCOMPARE(QFileInfo::exists(other), !dangling);
    if (!dangling) {
        QFile f(other);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), Old);
    }
}

// Opening a FIFO for writing would wait for a reader: each odd kind is
// refused at once, naming the file and its kind, and nothing is left.
void TestAtomicFile::oddKindIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");
    QTest::newRow("folder") << "folder"
                            << "フォルダです";
    QTest::newRow("FIFO") << "fifo"
                          << "名前付きパイプです";
    QTest::newRow("device") << "device"
                            << "デバイスです";
}

void TestAtomicFile::oddKindIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    QString path = m_dir->file(QStringLiteral("odd"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        path = QStringLiteral("/dev/null");
    try {
        AtomicFile file(path);
        file.open();
        QFAIL("no failure");
    } catch (const AppError &e) {
        QVERIFY2(e.text().startsWith(QDir::toNativeSeparators(path)), qPrintable(e.text()));
        QVERIFY2(e.text().contains(named), qPrintable(e.text()));
    }
    QStringList left = entries();
    // The folder or FIFO is the test's own; /dev/null lies outside the directory, so that row
    // removes nothing.
    left.removeAll(QStringLiteral("odd"));
    QCOMPARE(left, QStringList{QStringLiteral("血圧.CSV")});
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
