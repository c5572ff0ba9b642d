#include "TemplateInput.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Every input of the template fuzzer's seed corpus, and the shipped
// template, through the same entry as the fuzzer, so this suite and the
// sanitizer build replay them; an input the fuzzer once broke the engine
// with stays in the corpus.
class TestTemplateCorpus : public QObject
{
    Q_OBJECT
private slots:
    void input_data();
    void input();
};

void TestTemplateCorpus::input_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("bppr.fr3") << QStringLiteral(BPLG_DATA_DIR "/bppr.fr3");
    const QDir seeds(QStringLiteral(BPLG_TESTS_DIR "/fault/fuzz/seeds"));
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    QVERIFY(names.size() >= 5);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << seeds.filePath(name);
}

void TestTemplateCorpus::input()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.size(), file.size());
    const QString broken = TemplateInput::exercise(bytes);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

QTEST_GUILESS_MAIN(TestTemplateCorpus)
#include "tst_templatecorpus.moc"
