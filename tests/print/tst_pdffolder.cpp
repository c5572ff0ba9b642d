// Where a PDF is proposed, and the small settings file that remembers it,
// through the folder's API in a working directory of its own.
#include "TempWorkDir.h"
#include "core/AppError.h"
#include "print/PdfFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

namespace {

const QDate Today(2024, 5, 10);

QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestPdfFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void remembersTheLastFolder();
    void plantedLinkIsReplaced();
    void oddFileIsRefused_data();
    void oddFileIsRefused();

private:
    std::unique_ptr<TempWorkDir> m_dir;
    QString m_settings;
};

void TestPdfFolder::init()
{
    m_dir = std::make_unique<TempWorkDir>();
    m_settings = m_dir->file(QLatin1String(PdfFolder::SettingsFile));
}

void TestPdfFolder::cleanup()
{
    m_dir.reset();
}

// A folder name with a space and Japanese survives the file; the file is
// the user's alone, even one an older program left readable to all.
void TestPdfFolder::remembersTheLastFolder()
{
    const QString folder = m_dir->file(QStringLiteral("書類 2024"));
    QVERIFY(QDir().mkpath(folder));
    {
        QFile old(m_settings);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QVERIFY(old.setPermissions(old.permissions() | QFile::ReadOther | QFile::ReadGroup));
    }
    PdfFolder::remember(folder + QStringLiteral("/a.pdf"));
    const PdfFolder::Proposal proposal = PdfFolder::propose(QStringLiteral("血圧記録"), Today);
    QCOMPARE(proposal.path, folder + QStringLiteral("/血圧記録_2024-05-10.pdf"));
    QCOMPARE(proposal.note, QString());
    QCOMPARE(QFile::permissions(m_settings), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void TestPdfFolder::plantedLinkIsReplaced()
{
    const QString other = m_dir->file(QStringLiteral("elsewhere.txt"));
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not ours\n");
    }
    QVERIFY(QFile::link(other, m_settings));
    PdfFolder::remember(m_dir->file(QStringLiteral("a.pdf")));
    QVERIFY(!QFileInfo(m_settings).isSymLink());
    QCOMPARE(bytes(other), QByteArray("not ours\n"));
    QCOMPARE(PdfFolder::propose(QStringLiteral("血圧記録"), Today).path,
             m_dir->file(QStringLiteral("血圧記録_2024-05-10.pdf")));
}

// A FIFO would hold the open until a writer came: the proposal goes on to
// the documents folder saying why, and remembering is refused naming it.
void TestPdfFolder::oddFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");
    QTest::newRow("FIFO") << "fifo"
                          << "名前付きパイプです";
    QTest::newRow("folder") << "folder"
                            << "フォルダです";
}

void TestPdfFolder::oddFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(m_settings).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(m_settings));
    const PdfFolder::Proposal proposal = PdfFolder::propose(QStringLiteral("血圧記録"), Today);
    QVERIFY2(proposal.note.contains(m_settings) && proposal.note.contains(named), qPrintable(proposal.note));
    try {
        PdfFolder::remember(m_dir->file(QStringLiteral("a.pdf")));
        QFAIL("no failure");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(m_settings) && e.text().contains(named), qPrintable(e.text()));
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QLatin1String(PdfFolder::SettingsFile)});
}

QTEST_GUILESS_MAIN(TestPdfFolder)
#include "tst_pdffolder.moc"
