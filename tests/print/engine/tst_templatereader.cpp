#include <QTest>

#include "EngineTestSupport.h"
#include "TempWorkDir.h"
#include "TestPaths.h"
#include "print/engine/TemplateReader.h"

using namespace report;

namespace {

QByteArray bpprBytes()
{
    QFile file(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const View &viewOf(const Definition &definition, int band, int view)
{
    return definition.pages.first().bands.at(band).views.at(view);
}

} // namespace

class TestTemplateReader : public QObject
{
    Q_OBJECT

private slots:
    // A template saved on a machine whose decimal separator is a comma.
    void commaDecimalsReadAsDots()
    {
        const QByteArray dots = bpprBytes();
        // Every decimal attribute value, below the declaration's version.
        const qsizetype body = dots.indexOf('\n');
        static const QRegularExpression decimal(QStringLiteral("(=\"-?\\d+)\\.(\\d+\")"));
        const QByteArray commas =
            dots.left(body) + QString::fromUtf8(dots.mid(body)).replace(decimal, QStringLiteral("\\1,\\2")).toUtf8();
        QVERIFY(commas.count(",") > 100);
        const ReadResult withDots = readTemplate(dots);
        const ReadResult withCommas = readTemplate(commas);
        QVERIFY2(withDots.definition, qPrintable(withDots.error));
        QVERIFY2(withCommas.definition, qPrintable(withCommas.error));
        QVERIFY(*withCommas.definition == *withDots.definition);
    }

    // An old template from another machine: stray single bytes, elements we
    // do not draw, a dialog page, text after the end.
    void messyTemplateReadsWhatItDraws()
    {
        const ReadResult read = readTemplateFile(QStringLiteral(BPLG_TESTS_DIR "/print/engine/fixtures/messy.fr3"));
        QVERIFY2(read.definition, qPrintable(read.error));
        const Definition &definition = *read.definition;
        QCOMPARE(definition.previewZoom, 1.5);
        QCOMPARE(definition.pages.size(), 1);
        const ReportPage &page = definition.pages.first();
        QCOMPARE(page.margins.left(), 12.5);
        QCOMPARE(page.bands.size(), 2); // the page footer is not read
        QCOMPARE(page.bands.at(0).views.size(), 1);

        const View &title = viewOf(definition, 0, 0);
        QCOMPARE(title.name, "Memo1");
        QCOMPARE(title.text, QStringLiteral("Caf\uFFFD report"));
        QVERIFY(qAbs(title.rect.left() - 10) < 1e-4 && qAbs(title.rect.width() - 50) < 1e-4);
        QCOMPARE(title.style.font.name, "Arial"); // the page's
        QCOMPARE(title.style.font.size, 12.0);
        QCOMPARE(title.style.font.style, FontStyles(FontStyle::Bold));
        QCOMPARE(title.style.font.color, QColor(Qt::red));
        QCOMPARE(title.style.hAlign, HAlign::Right);
        QCOMPARE(title.style.vAlign, VAlign::Top);

        const Band &data = page.bands.at(1);
        QCOMPARE(data.kind, BandKind::MasterData);
        QCOMPARE(data.dataSetName, "ds");
        QCOMPARE(data.views.at(0).text, "[ds.\"A\"]");
        QVERIFY(!data.views.at(0).style.wordWrap);
        QCOMPARE(data.views.at(0).style.font.size, 9.75);
        QCOMPARE(data.views.at(1).kind, ViewKind::Line);
        QCOMPARE(data.views.at(1).style.frame.width, mmFromUnits(0.5));
    }

    void absentAttributesTakeDefaults()
    {
        const ReadResult read = readTemplate(reportTemplate(
            "<TfrxMasterData Name='M'><TfrxMemoView Name='A' Text='x'/><TfrxLineView Name='L'/></TfrxMasterData>",
            "Font.Name='Page Font' Font.Height='-20' Font.Style='2'"));
        QVERIFY2(read.definition, qPrintable(read.error));
        const ReportPage &page = read.definition->pages.first();
        QCOMPARE(QSizeF(page.paperWidth, page.paperHeight), QSizeF(210, 297));
        QCOMPARE(page.margins, QMarginsF(10, 10, 10, 10));
        const View &memo = viewOf(*read.definition, 0, 0);
        QCOMPARE(memo.style.font.name, "Page Font");
        QCOMPARE(memo.style.font.size, 15.0);
        QCOMPARE(memo.style.font.style, FontStyles(FontStyle::Italic));
        QCOMPARE(memo.style.hAlign, HAlign::Left);
        QCOMPARE(memo.style.vAlign, VAlign::Top);
        QVERIFY(memo.style.wordWrap);
        QCOMPARE(memo.style.frame.sides.toInt(), 0);
        QCOMPARE(memo.format.kind, DisplayFormat::Kind::Text);
        QCOMPARE(viewOf(*read.definition, 0, 1).style.frame.width, mmFromUnits(1));
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        const auto band = [](const char *attributes) {
            return reportTemplate(QStringLiteral("<TfrxMasterData Name='M' %1/>").arg(attributes));
        };
        const auto memo = [](const char *attributes) {
            return reportTemplate(
                QStringLiteral("<TfrxMasterData Name='M'>\n<TfrxMemoView Name='A' %1/></TfrxMasterData>")
                    .arg(attributes));
        };
        QTest::newRow("empty") << QByteArray() << 1 << "";
        QTest::newRow("not XML") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 1 << "";
        QTest::newRow("foreign root") << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>") << 2
                                      << "not a report template: the root element is <html>";
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-nonsense\"?>\n<TfrxReport/>") << 1
            << "unknown encoding \"x-nonsense\"";
        QTest::newRow("no report page") << QByteArray("<TfrxReport>\n<TfrxDialogPage Name='D'/>\n</TfrxReport>\n") << 3
                                        << "the template holds no report page";
        QTest::newRow("mismatched end tag")
            << reportTemplate("<TfrxMasterData Name='M'>\n<TfrxMemoView Name='A'/>\n</TfrxPageHeader>") << 7 << "";
        QTest::newRow("number") << band("Height='abc'") << 5 << "Height \"abc\" is not a number";
        QTest::newRow("two separators") << band("Top='1,5.2'") << 5 << "Top \"1,5.2\" is not a number";
        QTest::newRow("frame sides") << band("Frame.Typ='16'") << 5 << "Frame.Typ \"16\" is not a set of frame sides";
        QTest::newRow("frame width") << memo("Frame.Width='thin'") << 6 << "Frame.Width \"thin\" is not a number";
        QTest::newRow("alignment") << memo("HAlign='haMiddle'") << 6
                                   << "HAlign \"haMiddle\" is not one of haLeft, haCenter, haRight, haBlock";
        QTest::newRow("vertical alignment") << memo("VAlign='vaMiddle'") << 6 << "VAlign \"vaMiddle\" is not one of";
        QTest::newRow("word wrap") << memo("WordWrap='Maybe'") << 6 << "WordWrap \"Maybe\" is not one of True, False";
        QTest::newRow("format kind") << memo("DisplayFormat.Kind='fkBoolean'") << 6
                                     << "DisplayFormat.Kind \"fkBoolean\" is not one of";
        QTest::newRow("font height") << reportTemplate({}, "Font.Height='-1x'") << 4
                                     << "Font.Height \"-1x\" is not a whole number";
        QTest::newRow("font style") << memo("Font.Style='32'") << 6 << "Font.Style \"32\" is not a set of font styles";
        QTest::newRow("orientation") << reportTemplate({}, "Orientation='poSideways'") << 4
                                     << "Orientation \"poSideways\" is not one of poPortrait, poLandscape";
        QTest::newRow("zoom") << QByteArray("<TfrxReport PreviewOptions.Zoom='big'>") << 1
                              << "PreviewOptions.Zoom \"big\" is not a number";
    }

    void errors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, message);
        const ReadResult read = readTemplate(bytes);
        QVERIFY(!read.definition);
        QVERIFY(!read.missing);
        const QString prefix = QStringLiteral("line %1: ").arg(line);
        QVERIFY2(read.error.startsWith(prefix + message), qPrintable(read.error));
        QVERIFY2(read.error.size() > prefix.size(), qPrintable(read.error));
    }

    // Cut anywhere before its end, the template gives an error on the line of
    // the cut.
    void truncatedTemplates()
    {
        const QByteArray bytes = bpprBytes();
        const qsizetype end = bytes.indexOf("</TfrxReport>");
        QVERIFY(end > 0);
        for (qsizetype cut = 0; cut < end; cut += 41) {
            const QByteArray prefix = bytes.left(cut);
            const ReadResult read = readTemplate(prefix);
            QVERIFY2(!read.definition, qPrintable(QString::number(cut)));
            const int line = int(prefix.count('\n')) + 1;
            QVERIFY2(read.error.startsWith(QStringLiteral("line %1: ").arg(line)),
                     qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(read.error)));
        }
    }

    void missingAndBrokenFiles()
    {
        TempWorkDir dir;
        const ReadResult missing = readTemplateFile(dir.file("bppr.fr3"));
        QVERIFY(missing.missing);
        QVERIFY(!missing.definition);

        QFile broken(dir.file("bppr.fr3"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<TfrxReport>\n<TfrxReportPage Name='P' PaperWidth='wide'/>\n</TfrxReport>\n");
        broken.close();
        const ReadResult read = readTemplateFile(dir.file("bppr.fr3"));
        QVERIFY(!read.missing);
        QVERIFY(!read.definition);
        QCOMPARE(read.error, "bppr.fr3: line 2: PaperWidth \"wide\" is not a number");
    }
};

QTEST_MAIN(TestTemplateReader)
#include "tst_templatereader.moc"
