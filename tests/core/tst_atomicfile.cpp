#include "TempWorkDir.h"
#include "core/AppError.h"
#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstring>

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

private:
    QByteArray read() const;
    QStringList entries() const;

    TempWorkDir *m_dir = nullptr;
    QString m_path;
};

namespace {

const QByteArray Old = "old content\r\n";
const QByteArray New = QByteArray(100000, 'n') + "\r\n";

} // namespace

void TestAtomicFile::init()
{
    m_dir = new TempWorkDir;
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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList TestAtomicFile::entries() const
{
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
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
        QVERIFY(QDir().mkpath(path));
        file.commit();
        QFAIL("no failure");
    } catch (const AppError &e) {
        QVERIFY2(e.text().startsWith(QDir::toNativeSeparators(path)), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(e.text()));
    }
    QCOMPARE(read(), Old);
    QStringList left = entries();
    left.removeAll(QStringLiteral("dir"));
    QCOMPARE(left, QStringList{QStringLiteral("血圧.CSV")});
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
