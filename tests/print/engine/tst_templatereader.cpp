/*
 * Feeds FastReport-style XML to the template reader and checks the ReadResult that comes back: a
 * Definition on success, otherwise an error text, with a separate flag for a file that does not
 * exist. Most tests wrap a small piece of XML with reportTemplate, pass it to readTemplate, make
 * sure the definition is there and only then look into its pages, bands and views. The tests in
 * tables put one case in each row, so a new attribute or message usually needs just another row.
 * Two tests use the complete bppr.fr3 from the data directory, and others go through
 * readTemplateFile to cover files on disk.
 */
#include <QBuffer>
#include <QTest>

#include "EngineTestSupport.h"
#include "TempWorkDir.h"
#include "TestPaths.h"
#include "print/engine/TemplateReader.h"

using namespace report;

namespace {

// A file that cannot be opened gives an empty array instead of a failure here. Both callers notice
// it themselves: one then finds no commas to count, the other no closing TfrxReport tag.
QByteArray bpprBytes()
{
    QFile file(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Indexes count from zero in the order the reader stored the bands and views, and only the first
// page is looked at. The result is a reference into the definition, so the ReadResult that owns it
// has to stay alive while the view is used. An index past the end is a failed assertion or
// undefined behaviour, not a test failure.
const View &viewOf(const Definition &definition, int band, int view)
{
    return definition.pages.first().bands.at(band).views.at(view);
}

} // namespace

// Qt Test runs each private slot as a test. Where a slot has a partner ending in _data, the
// partner fills the table first and the test then runs once for each row. The class has no
// members, so no test relies on another having run before it.
class TestTemplateReader : public QObject
{
    Q_OBJECT

private slots:
    // A template saved on a machine whose decimal separator is a comma.
    void commaDecimalsReadAsDots()
    {
        // The file as it stands serves as the reference; the comma version is made from it, so the
        // two inputs differ in nothing but the separators.
        const QByteArray dots = bpprBytes();
        // Every decimal attribute value, below the declaration's version.
        const qsizetype body = dots.indexOf('\n');
        // Matches only when one decimal number fills the whole quoted value: Left="12.5" becomes
        // Left="12,5", while a value with two dots or with other text around the number stays as
        // it is.
        static const QRegularExpression decimal(QStringLiteral("(=\"-?\\d+)\\.(\\d+\")"));
        // The first line is copied unchanged because version="1.0" fits the pattern too, and "1,0"
        // would no longer be a valid XML version. The newline itself goes with the second part, so
        // no line is lost.
        const QByteArray commas =
            dots.left(body) + QString::fromUtf8(dots.mid(body)).replace(decimal, QStringLiteral("\\1,\\2")).toUtf8();
        // Guards against an empty comparison: if the pattern stopped matching, both inputs would
        // be the same and the last check would pass without testing anything.
        QVERIFY(commas.count(",") > 100);
        const ReadResult withDots = readTemplate(dots);
        const ReadResult withCommas = readTemplate(commas);
        QVERIFY2(withDots.definition, qPrintable(withDots.error));
        QVERIFY2(withCommas.definition, qPrintable(withCommas.error));
        // Compares the whole definitions, so a single number cut off at its comma, 12 for 12,5, is
        // enough to fail.
        QVERIFY(*withCommas.definition == *withDots.definition);
    }

    // An old template from another machine: stray single bytes, elements we
    // do not draw, a dialog page, a script, text after the end.
    void messyTemplateReadsWhatItDraws()
    {
        // The expected values below describe messy.fr3, so the fixture and this test have to be
        // changed together.
        const ReadResult read = readTemplateFile(QStringLiteral(BPLG_TESTS_DIR "/print/engine/fixtures/messy.fr3"));
        QVERIFY2(read.definition, qPrintable(read.error));
        const Definition &definition = *read.definition;
        QCOMPARE(definition.previewZoom, 1.5);
        QCOMPARE(definition.pages.size(), 1);
        const ReportPage &page = definition.pages.first();
        QCOMPARE(page.margins.left(), 12.5);
        // Checking the sizes before the entries matters, since at() and first() below do not
        // report a short list as an ordinary test failure.
        QCOMPARE(page.bands.size(), 3);
        QCOMPARE(page.bands.at(0).views.size(), 3);
        QCOMPARE(page.bands.at(1).kind, BandKind::PageFooter);
        QCOMPARE(page.bands.at(1).views.first().text, "[Page#]");
        // The list is compared in order, and an element is given as its tag followed by its name
        // in brackets.
        QCOMPARE(definition.unread, (QStringList{"ScriptText", "TfrxDialogPage (DialogPage1)"}));

        QCOMPARE(viewOf(definition, 0, 0).kind, ViewKind::Picture);
        QCOMPARE(viewOf(definition, 0, 1).kind, ViewKind::Shape);
        QCOMPARE(viewOf(definition, 0, 1).shape, ShapeKind::RoundRectangle);
        const View &title = viewOf(definition, 0, 2);
        QCOMPARE(title.name, "Memo1");
        // The stray byte is not valid UTF-8 and has to come out as the replacement character
        // U+FFFD, with the text after it kept.
        QCOMPARE(title.text, QStringLiteral("Caf\uFFFD report"));
        // A tolerance is used because QCOMPARE on doubles accepts only a tiny relative difference,
        // about one part in 10^12, which a rounded coordinate in the fixture would not meet.
        QVERIFY(qAbs(title.rect.left() - 10) < 1e-4 && qAbs(title.rect.width() - 50) < 1e-4);
        QCOMPARE(title.style.font.name, "Arial"); // the page's
        QCOMPARE(title.style.font.size, 12.0);
        QCOMPARE(title.style.font.style, FontStyles(FontStyle::Bold));
        QCOMPARE(title.style.font.color, QColor(Qt::red));
        QCOMPARE(title.style.hAlign, HAlign::Right);
        QCOMPARE(title.style.vAlign, VAlign::Top);

        const Band &data = page.bands.at(2);
        QCOMPARE(data.kind, BandKind::MasterData);
        QCOMPARE(data.dataSetName, "ds");
        QCOMPARE(data.views.at(0).text, "[ds.\"A\"]");
        QVERIFY(!data.views.at(0).style.wordWrap);
        QCOMPARE(data.views.at(0).style.font.size, 9.75);
        QCOMPARE(data.views.at(1).kind, ViewKind::Line);
        // The expected width goes through mmFromUnits like this instead of being typed in
        // millimetres, so the check follows the conversion factor if that changes.
        QCOMPARE(data.views.at(1).style.frame.width, mmFromUnits(0.5));
    }

    // Every band kind with the attributes that place it.
    void bandKinds_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<BandKind>("kind");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("condition");
        // The last two bits are negative: a row with 0 expects printOnFirstPage and
        // printOnLastPage to be true, and both reprintOnNewPage and startNewPage to be false. That
        // makes the rows without attributes a check of the defaults.
        QTest::addColumn<int>("flags"); // 1 reprint, 2 new page, 4 not on the first, 8 not on the last page
        QTest::newRow("page footer") << "TfrxPageFooter"
                                     << "PrintOnFirstPage='False'" << BandKind::PageFooter << ""
                                     << "" << 4;
        QTest::newRow("page footer not last") << "TfrxPageFooter"
                                              << "PrintOnLastPage='False'" << BandKind::PageFooter << ""
                                              << "" << 8;
        QTest::newRow("header reprinted") << "TfrxHeader"
                                          << "ReprintOnNewPage='True'" << BandKind::Header << ""
                                          << "" << 1;
        QTest::newRow("footer") << "TfrxFooter"
                                << "" << BandKind::Footer << ""
                                << "" << 0;
        // The quotes inside the condition are written as &#34; and must arrive decoded, giving
        // frxDBDataset1."DT".
        QTest::newRow("group header") << "TfrxGroupHeader"
                                      << "Condition='frxDBDataset1.&#34;DT&#34;' StartNewPage='True'"
                                      << BandKind::GroupHeader << ""
                                      << "frxDBDataset1.\"DT\"" << 2;
        QTest::newRow("group footer") << "TfrxGroupFooter"
                                      << "" << BandKind::GroupFooter << ""
                                      << "" << 0;
        QTest::newRow("child") << "TfrxChild"
                               << "" << BandKind::Child << ""
                               << "" << 0;
        QTest::newRow("band with child") << "TfrxMasterData"
                                         << "Child='Child1'" << BandKind::MasterData << "Child1"
                                         << "" << 0;
    }

    void bandKinds()
    {
        // Only the values needed to build the input are fetched. QTEST looks up the expected kind,
        // child and condition by column name in the current row.
        QFETCH(QString, element);
        QFETCH(QString, attributes);
        QFETCH(int, flags);
        // Passing both strings to one arg() call fills the two places in a single pass, so a
        // percent sign in an attribute value could not be taken for a placeholder.
        const ReadResult read =
            readTemplate(reportTemplate(QStringLiteral("<%1 Name='B' Height='20' %2/>").arg(element, attributes)));
        QVERIFY2(read.definition, qPrintable(read.error));
        // An unknown band kind would be listed as unread, so this shows that the reader accepts
        // the element before the band itself is examined.
        QVERIFY(read.definition->unread.isEmpty());
        const Band &band = read.definition->pages.first().bands.first();
        QTEST(band.kind, "kind");
        QTEST(band.child, "child");
        QTEST(band.condition, "condition");
        // For example, the group header row has flags 2: bit 2 asks for startNewPage, the clear
        // bit 1 means no reprint, and the clear bits 4 and 8 mean printing on the first and last
        // page.
        QCOMPARE(band.reprintOnNewPage, bool(flags & 1));
        QCOMPARE(band.startNewPage, bool(flags & 2));
        QCOMPARE(band.printOnFirstPage, !(flags & 4));
        QCOMPARE(band.printOnLastPage, !(flags & 8));
    }

    // A picture keeps the image file, whatever the class name and length
    // that come before it.
    void pictures_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("prefix");
        // The prefix begins with a byte holding the length of the class name: 9 for TPngImage, 10
        // for TJPEGImage and 7 for TBitmap.
        QTest::newRow("PNG") << QByteArray("PNG") << QByteArray("\x09TPngImage");
        // The size must be given because the prefix contains zero bytes, at which a plain C string
        // would end. Here it is 1 + 10 + 4 = 15, and 1 + 7 + 4 = 12 for the bitmap. The four bytes
        // after the name are fixed and not computed from the image saved in the test.
        QTest::newRow("JPEG with its length") << QByteArray("JPG") << QByteArray("\x0ATJPEGImage\x10\x27\0\0", 15);
        QTest::newRow("BMP with its length") << QByteArray("BMP") << QByteArray("\x07TBitmap\x36\x10\0\0", 12);
        QTest::newRow("bare PNG") << QByteArray("PNG") << QByteArray();
    }

    void pictures()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, prefix);
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Also fails when Qt has no writer for the format, for instance when the JPEG image plugin
        // is not available, so that case is not mistaken for a reader error.
        QVERIFY(image.save(&buffer, format.constData()));
        // PropData carries the prefix and the image file as one run of hexadecimal digits, two for
        // each byte.
        const QByteArray hex = (prefix + buffer.data()).toHex().toUpper();
        const ReadResult read = readTemplate(reportTemplate(
            QStringLiteral("<TfrxReportTitle Name='T'><TfrxPictureView Name='P' Width='80' Height='40' "
                           "KeepAspectRatio='False' Center='True' Picture.PropData='%1'/></TfrxReportTitle>")
                .arg(QString::fromLatin1(hex))));
        QVERIFY2(read.definition, qPrintable(read.error));
        const View &picture = viewOf(*read.definition, 0, 0);
        QCOMPARE(picture.kind, ViewKind::Picture);
        // Compares the bytes of the file, not pixels, so JPEG loss plays no part. A single prefix
        // byte left in front or an image byte dropped would fail.
        QCOMPARE(picture.picture, buffer.data());
        // The element sets only KeepAspectRatio and Center, so the remaining part of the expected
        // fit comes from a default.
        QCOMPARE(picture.fit, (PictureFit{true, false, true}));
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<ShapeKind>("shape");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("frame");
        // An invalid QColor() in the fill column stands for no fill. With no attributes at all,
        // the shape is a rectangle with a black frame.
        QTest::newRow("plain rectangle") << "" << ShapeKind::Rectangle << QColor() << QColor(Qt::black);
        // Colour numbers hold red in the lowest byte: 255 is 0x0000FF and reads as red, 65280 is
        // 0x00FF00 and reads as green. Taking them as the usual RGB order would swap red and blue.
        QTest::newRow("filled ellipse") << "Shape='skEllipse' Color='65280' Frame.Color='255'" << ShapeKind::Ellipse
                                        << QColor(Qt::green) << QColor(Qt::red);
        // The fill may also come from Fill.BackColor. 16711680 is 0xFF0000, which is blue in this
        // byte order.
        QTest::newRow("newer fill") << "Shape='skRoundRectangle' Fill.BackColor='16711680'" << ShapeKind::RoundRectangle
                                    << QColor(Qt::blue) << QColor(Qt::black);
        // This value must give the same invalid colour as a missing attribute, not a colour built
        // from its bytes.
        QTest::newRow("no colour") << "Color='536870911'" << ShapeKind::Rectangle << QColor() << QColor(Qt::black);
    }

    void shapes()
    {
        QFETCH(QString, attributes);
        const ReadResult read = readTemplate(
            reportTemplate(QStringLiteral("<TfrxReportTitle Name='T'><TfrxShapeView Name='S' %1/></TfrxReportTitle>")
                               .arg(attributes)));
        QVERIFY2(read.definition, qPrintable(read.error));
        const View &shape = viewOf(*read.definition, 0, 0);
        QCOMPARE(shape.kind, ViewKind::Shape);
        QTEST(shape.shape, "shape");
        QTEST(shape.fill, "fill");
        QTEST(shape.style.frame.color, "frame");
    }

    void highlights_data()
    {
        QTest::addColumn<QString>("memo");
        // An empty condition means that the row expects no highlight, and its style and color
        // columns are then not compared.
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("color");
        QTest::newRow("in attributes") << "<TfrxMemoView Name='M' Highlight.Font.Style='1' Highlight.Font.Color='255' "
                                          "Highlight.Condition='Value &#62;= 135'/>"
                                       << "Value >= 135" << 1 << QColor(Qt::red);
        // The second way to write a highlight: an item element under Highlights instead of
        // attributes on the memo. Both must lead to the same kind of entry.
        QTest::newRow("in items") << "<TfrxMemoView Name='M'><Highlights><item Font.Style='3' Font.Color='16711680' "
                                     "Condition='&#60;ds.&#34;A&#34;&#62; = 1'/></Highlights></TfrxMemoView>"
                                  << "<ds.\"A\"> = 1" << 3 << QColor(Qt::blue);
        // A highlight that gives no font colour takes red, not the colour of the memo's own font.
        QTest::newRow("default colour") << "<TfrxMemoView Name='M' Highlight.Condition='Value &#60; 0'/>"
                                        << "Value < 0" << 0 << QColor(Qt::red);
        QTest::newRow("no condition") << "<TfrxMemoView Name='M' Highlight.Font.Style='1' Highlight.Condition=''/>"
                                      << "" << 0 << QColor();
        // An item whose font is not applied is dropped although it has a condition. The item under
        // Formats has the same tag, so it also checks that items of another list are not taken for
        // highlights.
        QTest::newRow("font not applied")
            << "<TfrxMemoView Name='M'><Highlights><item ApplyFont='False' Condition='Value = 1'/></Highlights>"
               "<Formats><item/></Formats></TfrxMemoView>"
            << "" << 0 << QColor();
    }

    void highlights()
    {
        QFETCH(QString, memo);
        QFETCH(QString, condition);
        const ReadResult read =
            readTemplate(reportTemplate(QStringLiteral("<TfrxMasterData Name='D'>%1</TfrxMasterData>").arg(memo)));
        QVERIFY2(read.definition, qPrintable(read.error));
        const View &view = viewOf(*read.definition, 0, 0);
        QCOMPARE(view.highlights.size(), condition.isEmpty() ? 0 : 1);
        // Returns before first(), which must not be called on an empty list.
        if (condition.isEmpty())
            return;
        QCOMPARE(view.highlights.first().condition, condition);
        // The style is compared as a number, so Font.Style='3' has to arrive with the same two
        // bits set.
        QTEST(view.highlights.first().fontStyle.toInt(), "style");
        QTEST(view.highlights.first().fontColor, "color");
    }

    // What is not printed is named once, and the rest reads.
    void unreadElements_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("unread");
        // The chart is named, but not the Series element inside it: an element that is not read is
        // skipped with all its contents.
        QTest::newRow("chart in a band") << reportTemplate(
            "<TfrxMasterData Name='D'><TfrxChartView Name='Chart1'><Series/></TfrxChartView>"
            "<TfrxMemoView Name='M'/></TfrxMasterData>")
                                         << QStringList{"TfrxChartView (Chart1)"};
        // The memo inside the unread band does not get an entry of its own.
        QTest::newRow("band kind") << reportTemplate("<TfrxColumnHeader Name='CH1'><TfrxMemoView Name='M'/>"
                                                     "</TfrxColumnHeader><TfrxMasterData Name='D'/>")
                                   << QStringList{"TfrxColumnHeader (CH1)"};
        // Here the tag itself is known and only its kind is not, so the Shape value is added after
        // the name to show what was refused.
        QTest::newRow("shape kind") << reportTemplate("<TfrxMasterData Name='D'><TfrxShapeView Name='S' "
                                                      "Shape='skTriangle'/></TfrxMasterData>")
                                    << QStringList{"TfrxShapeView (S) skTriangle"};
        QTest::newRow("object on the page")
            << reportTemplate("<TfrxMemoView Name='Loose'/>") << QStringList{"TfrxMemoView (Loose)"};
        // Line breaks in the script are written as &#13;&#10; because an XML parser turns raw line
        // breaks in an attribute into spaces.
        QTest::newRow("script") << QByteArray("<TfrxReport ScriptText.Text='begin&#13;&#10;  ShowMessage(1);&#13;&#10;"
                                              "end.'><TfrxReportPage/></TfrxReport>")
                                << QStringList{"ScriptText"};
        // A script with nothing between begin and end counts as no script. Variables and
        // TfrxDataPage are passed over without an entry, so the list stays empty.
        QTest::newRow("empty script") << QByteArray("<TfrxReport ScriptText.Text='begin&#13;&#10;&#13;&#10;end.'>"
                                                    "<TfrxReportPage/><Variables/><TfrxDataPage/></TfrxReport>")
                                      << QStringList();
        QTest::newRow("dialog page") << QByteArray(
            "<TfrxReport><TfrxDialogPage Name='D'/><TfrxReportPage/></TfrxReport>")
                                     << QStringList{"TfrxDialogPage (D)"};
    }

    void unreadElements()
    {
        QFETCH(QByteArray, bytes);
        const ReadResult read = readTemplate(bytes);
        QVERIFY2(read.definition, qPrintable(read.error));
        QTEST(read.definition->unread, "unread");
    }

    void absentAttributesTakeDefaults()
    {
        // The font is set on the page only. The memo has no font attributes and must take name,
        // size and style from there.
        const ReadResult read = readTemplate(reportTemplate(
            "<TfrxMasterData Name='M'><TfrxMemoView Name='A' Text='x'/><TfrxLineView Name='L'/></TfrxMasterData>",
            "Font.Name='Page Font' Font.Height='-20' Font.Style='2'"));
        QVERIFY2(read.definition, qPrintable(read.error));
        const ReportPage &page = read.definition->pages.first();
        QCOMPARE(QSizeF(page.paperWidth, page.paperHeight), QSizeF(210, 297));
        QCOMPARE(page.margins, QMarginsF(10, 10, 10, 10));
        const View &memo = viewOf(*read.definition, 0, 0);
        QCOMPARE(memo.style.font.name, "Page Font");
        // A height of -20 gives size 15: the sign is dropped and 20 is multiplied by 72/96.
        QCOMPARE(memo.style.font.size, 15.0);
        QCOMPARE(memo.style.font.style, FontStyles(FontStyle::Italic));
        QCOMPARE(memo.style.hAlign, HAlign::Left);
        QCOMPARE(memo.style.vAlign, VAlign::Top);
        QVERIFY(memo.style.wordWrap);
        QCOMPARE(memo.style.frame.sides.toInt(), 0);
        QCOMPARE(memo.format.kind, DisplayFormat::Kind::Text);
        // A line without Frame.Width is one unit wide, converted to millimetres like a width that
        // is given.
        QCOMPARE(viewOf(*read.definition, 0, 1).style.frame.width, mmFromUnits(1));
    }

    // Errors speak Japanese and name the line, and the element when one is
    // to blame.
    void errors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        // The band has no line break before it, so it stays on the line where reportTemplate puts
        // its content; memo below adds one break, which moves its element a line further down.
        const auto band = [](const char *attributes) {
            return reportTemplate(QStringLiteral("<TfrxMasterData Name='M' %1/>").arg(attributes));
        };
        const auto memo = [](const char *attributes) {
            return reportTemplate(
                QStringLiteral("<TfrxMasterData Name='M'>\n<TfrxMemoView Name='A' %1/></TfrxMasterData>")
                    .arg(attributes));
        };
        const QString bandAt = QStringLiteral("5 行目 <TfrxMasterData Name=\"M\">");
        const QString memoAt = QStringLiteral("6 行目 <TfrxMemoView Name=\"A\">");
        const QString pageAt = QStringLiteral("4 行目 <TfrxReportPage Name=\"Page1\">");
        QTest::newRow("empty") << QByteArray() << "1 行目"
                               << "XML として読めません";
        QTest::newRow("not XML") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "1 行目"
                                 << "XML として読めません";
        QTest::newRow("foreign root") << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>") << "2 行目 <html>"
                                      << "帳票定義ではありません（一番外の要素が TfrxReport ではありません）";
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-nonsense\"?>\n<TfrxReport/>") << "1 行目"
            << "文字コード \"x-nonsense\" を読めません";
        // That no page exists is known only when the root element closes, so the error carries the
        // line of the end tag and names no element.
        QTest::newRow("no report page") << QByteArray("<TfrxReport>\n<TfrxDialogPage Name='D'/>\n</TfrxReport>\n")
                                        << "3 行目"
                                        << "帳票のページ（TfrxReportPage）がありません";
        QTest::newRow("mismatched end tag")
            << reportTemplate("<TfrxMasterData Name='M'>\n<TfrxMemoView Name='A'/>\n</TfrxPageHeader>") << "7 行目"
            << "XML として読めません";
        QTest::newRow("number") << band("Height='abc'") << bandAt << "Height=\"abc\": 数ではありません";
        // Either separator is accepted alone, but a value with both is refused instead of being
        // read as far as it makes sense.
        QTest::newRow("two separators") << band("Top='1,5.2'") << bandAt << "Top=\"1,5.2\": 数ではありません";
        QTest::newRow("frame sides") << band("Frame.Typ='16'") << bandAt
                                     << "Frame.Typ=\"16\": 枠の辺の組み合わせではありません";
        QTest::newRow("frame width") << memo("Frame.Width='thin'") << memoAt
                                     << "Frame.Width=\"thin\": 数ではありません";
        QTest::newRow("alignment") << memo("HAlign='haMiddle'") << memoAt
                                   << "HAlign=\"haMiddle\": haLeft, haCenter, haRight, haBlock のどれでもありません";
        // The message stops after the first allowed name because only the beginning of the error
        // is compared; the same goes for the format kind row.
        QTest::newRow("vertical alignment") << memo("VAlign='vaMiddle'") << memoAt << "VAlign=\"vaMiddle\": vaTop,";
        QTest::newRow("word wrap") << memo("WordWrap='Maybe'") << memoAt
                                   << "WordWrap=\"Maybe\": True, False のどれでもありません";
        QTest::newRow("format kind") << memo("DisplayFormat.Kind='fkBoolean'") << memoAt
                                     << "DisplayFormat.Kind=\"fkBoolean\": fkText,";
        // Font heights must be whole numbers, so the message differs from the one for other
        // numbers. The fault is on the page, so the page's line is named.
        QTest::newRow("font height") << reportTemplate({}, "Font.Height='-1x'") << pageAt
                                     << "Font.Height=\"-1x\": 整数ではありません";
        QTest::newRow("font style") << memo("Font.Style='32'") << memoAt
                                    << "Font.Style=\"32\": 文字飾りの組み合わせではありません";
        QTest::newRow("orientation") << reportTemplate({}, "Orientation='poSideways'") << pageAt
                                     << "Orientation=\"poSideways\": poPortrait, poLandscape のどれでもありません";
        // The element is never closed, but the bad zoom is reported first: attributes are checked
        // as soon as the start tag has been read. Without a Name attribute, the place shows the
        // bare tag.
        QTest::newRow("zoom") << QByteArray("<TfrxReport PreviewOptions.Zoom='big'>") << "1 行目 <TfrxReport>"
                              << "PreviewOptions.Zoom=\"big\": 数ではありません";
    }

    void errors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, where);
        QFETCH(QString, message);
        const ReadResult read = readTemplate(bytes);
        // A template that cannot be read must leave no partial definition, and it must not be
        // reported as a missing file.
        QVERIFY(!read.definition);
        QVERIFY(!read.missing);
        // Place and message are joined with a colon, as in: 5 行目 <TfrxMasterData Name="M">:
        // Height="abc": 数ではありません.
        QVERIFY2(read.error.startsWith(where + QStringLiteral(": ") + message), qPrintable(read.error));
    }

    // Cut anywhere before its end, the template gives an error on the line of
    // the cut.
    void truncatedTemplates()
    {
        const QByteArray bytes = bpprBytes();
        // Cuts stay before the closing root tag, so no prefix is a complete document. The check on
        // end also stops the test when the file could not be loaded, since indexOf then gives -1.
        const qsizetype end = bytes.indexOf("</TfrxReport>");
        QVERIFY(end > 0);
        // Steps of 41 bytes keep the number of parses down while the cuts still fall at varied
        // places, such as inside tags and values. The first cut, 0, covers empty input.
        for (qsizetype cut = 0; cut < end; cut += 41) {
            const QByteArray prefix = bytes.left(cut);
            const ReadResult read = readTemplate(prefix);
            QVERIFY2(!read.definition, qPrintable(QString::number(cut)));
            const int line = int(prefix.count('\n')) + 1;
            QVERIFY2(read.error.startsWith(QStringLiteral("%1 行目").arg(line)),
                     qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(read.error)));
        }
    }

    void missingAndBrokenFiles()
    {
        TempWorkDir dir;
        // Must come before the file is written below, since both parts use the same path.
        const ReadResult missing = readTemplateFile(dir.file("bppr.fr3"));
        QVERIFY(missing.missing);
        QVERIFY(!missing.definition);

        QFile broken(dir.file("bppr.fr3"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<TfrxReport>\n<TfrxReportPage Name='P' PaperWidth='wide'/>\n</TfrxReport>\n");
        // Closing writes out the buffered text; without it the reader could find an empty or
        // partial file.
        broken.close();
        const ReadResult read = readTemplateFile(dir.file("bppr.fr3"));
        QVERIFY(!read.missing);
        QVERIFY(!read.definition);
        // An error from a file is preceded by its name without the directory. The whole text is
        // compared here, so anything added after the message would fail too.
        QCOMPARE(read.error, "bppr.fr3: 2 行目 <TfrxReportPage Name=\"P\">: PaperWidth=\"wide\": 数ではありません");
    }
};

// Creates the application object and then runs the tests. The moc file has to be included after
// the class because a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_MAIN(TestTemplateReader)
#include "tst_templatereader.moc"
