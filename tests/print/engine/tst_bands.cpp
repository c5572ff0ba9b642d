/*
 * Builds small reports from templates written inline and checks what lands on which sheet, where
 * and in what style. The helpers band, memo and field write the template text, buildBands reads it
 * and builds it against a dataset named ds, and shown, textsOf and itemsNamed take the prepared
 * pages apart again. Most tests stop at the prepared items; the picture and shape tests also draw
 * a page and look at its pixels, and one test goes through a PDF file. Positions are in
 * millimetres on the paper, so the 10 mm margin is part of every expected value.
 */
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QtTest>

#include "EngineTestSupport.h"
#include "TempWorkDir.h"
#include "TestPaths.h"
#include "print/engine/PageBuilder.h"
#include "print/engine/Renderer.h"
#include "print/engine/TemplateReader.h"

using namespace report;

// The builder on small templates of the bands, objects and texts a user
// adds: A4 with margins of 10 mm, bands and objects given in millimetres.
namespace {

// The build takes its time as an argument, so [Date] and [Time] can be compared with fixed text.
// The single-digit hour and minute show that both are padded: 09:05.
const QDateTime moment(QDate(2024, 6, 30), QTime(9, 5));

// Writes one band element; objects becomes its content. The width of 190 is the A4 width of 210
// less 10 on either side. Attributes are quoted with single quotes, so a double quote may stand
// inside a value but an apostrophe would end it.
QString band(const QString &element, const QString &name, qreal top, qreal height, const QString &attributes,
             const QString &objects = {})
{
    return QStringLiteral("<%1 Name='%2' Top='%3' Width='%4' Height='%5' %6>%7</%1>")
        .arg(element, name, units(top), units(190), units(height), attributes, objects);
}

// Writes one text object. toHtmlEscaped turns the double quotes of field() into entities, and
// reading the XML turns them back. The extra attributes are inserted as they are, so a caller must
// escape them, as the conditions below do with &#62; for a greater-than sign. Without a Left among
// them the object starts at the band's left edge.
QString memo(const QString &name, const QString &text, qreal width = 40, const QString &attributes = {},
             qreal height = 5)
{
    return QStringLiteral("<TfrxMemoView Name='%1' Width='%2' Height='%3' Text='%4' %5/>")
        .arg(name, units(width), units(height), text.toHtmlEscaped(), attributes);
}

QString field(const QString &name)
{
    return QStringLiteral("[ds.\"%1\"]").arg(name);
}

// Either readError is set and the report is empty, or the template was read and the report holds
// the pages along with its own list of errors. A test that finds no pages should therefore look at
// readError first.
struct Built
{
    PreparedReport report;
    QString readError;
};

// The dataset is handed to the build by address and has to live until build returns. The callers
// pass temporaries, which last just that long, and use the report after they are gone.
Built buildBands(const QString &bands, const TableDataset &rows, BuildLimits limits = {})
{
    const ReadResult read = readTemplate(reportTemplate(bands, "TopMargin='10' BottomMargin='10'"));
    if (!read.definition)
        return {{}, read.error};
    return {build(*read.definition, {{"ds", &rows}}, limits, moment), {}};
}

// Rows of one column "G" (a group value) and "V" (a reading).
TableDataset rows(int count, int perGroup = 1000)
{
    QList<QStringList> table;
    // The group letter moves on every perGroup rows: rows(5, 2) gives a, a, b, b, c with the
    // values 100 to 104. With the default, up to 1000 rows share the letter a.
    for (int i = 0; i < count; ++i)
        table.append({QString(QChar(u'a' + i / perGroup)), QString::number(100 + i)});
    return TableDataset({"G", "V"}, table);
}

// The names of the items on a page that show text, with their texts, top
// to bottom.
QStringList shown(const PreparedReport &report, const PreparedPage &page)
{
    QStringList result;
    for (const Item &item : page.items) {
        // A box without text is also of kind Text, as brokenPicture shows, so the count keeps
        // empty ones out of the list.
        if (item.kind == ItemKind::Text && item.count > 0)
            result.append(report.nameOf(item) + u'=' + page.textOf(item).toString());
    }
    return result;
}

// Lengths pass through template text with five decimals and are converted back, so they are
// compared within a hundredth of a millimetre instead of exactly.
bool near(qreal a, qreal b)
{
    return qAbs(a - b) < 0.01;
}

// Encodes a picture the way the template holds it: a length byte, the class name, then the PNG
// data, all as hex digits. The 9 is the length of TPngImage. The escape ends at the T because that
// is no hex digit; a name starting with A to F would be swallowed by it.
QByteArray pictureHex(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return (QByteArray("\x09TPngImage") + buffer.data()).toHex().toUpper();
}

} // namespace

class TestBands : public QObject
{
    Q_OBJECT

private slots:
    // 10 mm rows under a 20 mm page header above a 10 mm page footer: 24
    // rows a sheet in the 247 mm between them, three sheets for 60 rows.
    void pageFooterOnEachPage()
    {
        const Built built = buildBands(
            band("TfrxPageHeader", "PH", 0, 20, {}, memo("Head", "血圧記録"))
                + band("TfrxMasterData", "D", 50, 10, "DataSetName='ds'", memo("Row", field("V")))
                + band("TfrxPageFooter", "PF", 100, 10, {},
                       memo("Pages", "[Page#] / [TotalPages#]") + memo("Printed", "印刷日 [Date] [Time]", 60)),
            rows(60));
        // Checked before anything else, since an unreadable template gives an empty report and the
        // later checks would fail without saying why.
        QVERIFY2(built.readError.isEmpty(), qPrintable(built.readError));
        const PreparedReport &report = built.report;
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join('\n')));
        QCOMPARE(report.pages.size(), 3);
        // The first sheet already has to show the final count, which is not known until the last
        // row has been placed.
        QCOMPARE(textsOf(report, "Pages"), (QStringList{"1 / 3", "2 / 3", "3 / 3"}));
        QCOMPARE(textsOf(report, "Printed"), QStringList(3, "印刷日 2024/06/30 09:05"));
        QList<int> perPage;
        for (const PreparedPage &page : report.pages) {
            const auto footer = itemsNamed(report, page, "Pages");
            QCOMPARE(footer.size(), 1);
            // The paper is 297 high; less the bottom margin of 10 and the footer's own 10 that
            // leaves 277. The Top of 100 in the template does not place the footer.
            QVERIFY(near(footer.first()->rect().top(), 277));
            const auto rowItems = itemsNamed(report, page, "Row");
            // No row may reach into the footer. The extra 0.01 allows for rounding in the
            // conversion of units.
            for (const Item *item : rowItems)
                QVERIFY(item->rect().top() + 10 <= 277.01);
            perPage.append(int(rowItems.size()));
        }
        QCOMPARE(perPage, (QList<int>{24, 24, 12}));
    }

    // A page footer marked off for the first or last sheet; a page header
    // marked off for the first.
    void pageFooterFirstAndLast_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QStringList>("footers");
        QTest::newRow("every sheet") << "" << QStringList{"1", "2"};
        QTest::newRow("not the first") << "PrintOnFirstPage='False'" << QStringList{"2"};
        QTest::newRow("not the last") << "PrintOnLastPage='False'" << QStringList{"1"};
    }

    void pageFooterFirstAndLast()
    {
        QFETCH(QString, attributes);
        // Rows of 100 mm make two sheets in each case. The 277 mm between the margins hold two
        // rows with or without the 10 mm footer, and the third row goes to the second sheet, so
        // the footer's own setting does not change the number of sheets.
        const Built built =
            buildBands(band("TfrxPageHeader", "PH", 0, 10, "PrintOnFirstPage='False'", memo("Head", "[Page]"))
                           + band("TfrxMasterData", "D", 50, 100, "DataSetName='ds'", memo("Row", field("V")))
                           + band("TfrxPageFooter", "PF", 100, 10, attributes, memo("Foot", "[Page]")),
                       rows(3));
        QCOMPARE(built.report.pages.size(), 2);
        QTEST(textsOf(built.report, "Foot"), "footers");
        QCOMPARE(textsOf(built.report, "Head"), QStringList{"2"});
    }

    // A data header marked to repeat heads every sheet of the rows; one that
    // is not, only the first. The footer follows the last row.
    void dataHeaderRepeated()
    {
        const Built built =
            buildBands(band("TfrxPageHeader", "PH", 0, 10, {}, memo("Head", "[Page#]"))
                           + band("TfrxHeader", "H1", 20, 10, "ReprintOnNewPage='True'", memo("Columns", "日付 高"))
                           + band("TfrxHeader", "H2", 30, 10, {}, memo("Once", "一度"))
                           + band("TfrxMasterData", "D", 50, 10, "DataSetName='ds'", memo("Row", field("V")))
                           + band("TfrxFooter", "F", 70, 10, {}, memo("End", "[Line#] 行")),
                       rows(50));
        // Without a page footer, 277 mm are free on each sheet. The first gives 30 of them to the
        // three headers and holds 24 rows, the second gives 20 and holds 25, and the last row,
        // number 50, goes to the third with the footer.
        const PreparedReport &report = built.report;
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join('\n')));
        QCOMPARE(report.pages.size(), 3);
        QCOMPARE(textsOf(report, "Columns").size(), 3);
        QCOMPARE(textsOf(report, "Once").size(), 1);
        QCOMPARE(textsOf(report, "End"), QStringList{"50 行"});
        for (int p = 0; p < report.pages.size(); ++p) {
            const QStringList texts = shown(report, report.pages.at(p));
            // value() returns an empty string for a missing entry, so a sheet with too few items
            // fails the comparison instead of stopping the program.
            QCOMPARE(texts.value(0), QStringLiteral("Head=%1").arg(p + 1));
            QCOMPARE(texts.value(1), "Columns=日付 高");
            // 10 mm of margin and 10 of page header. The repeated header follows directly on the
            // page header on each sheet, whatever its Top in the template.
            QVERIFY(near(itemsNamed(report, report.pages.at(p), "Columns").first()->rect().top(), 20));
        }
        QCOMPARE(shown(report, report.pages.first()).value(2), "Once=一度");
        QCOMPARE(shown(report, report.pages.first()).value(3), "Row=100");
        // 24 rows below both headers, 25 below the repeated one.
        QCOMPARE(shown(report, report.pages.at(1)).value(2), "Row=124");
        QCOMPARE(shown(report, report.pages.at(2)).value(2), "Row=149");
    }

    // Groups by a column: a header where the value changes, a footer after
    // the group's last row; [Line] counts within the group, [Line#] on.
    void groupsByColumn_data()
    {
        // The same column written in three ways. The conditions go straight into an attribute, so
        // quotes and angle brackets are given as entities.
        QTest::addColumn<QString>("condition");
        QTest::newRow("plain") << "ds.&#34;G&#34;";
        QTest::newRow("angle brackets") << "&#60;ds.&#34;G&#34;&#62;";
        QTest::newRow("square brackets") << "[ds.&#34;G&#34;]";
    }

    void groupsByColumn()
    {
        QFETCH(QString, condition);
        const Built built = buildBands(
            band("TfrxGroupHeader", "GH", 20, 5, QStringLiteral("Condition='%1'").arg(condition),
                 memo("Group", "組 " + field("G")))
                + band("TfrxMasterData", "D", 50, 5, "DataSetName='ds'", memo("Row", field("V") + " [Line] [Line#]"))
                + band("TfrxGroupFooter", "GF", 70, 5, {}, memo("End", "終 " + field("G"))),
            rows(5, 2));
        QVERIFY2(built.report.errors.isEmpty(), qPrintable(built.report.errors.join('\n')));
        QCOMPARE(built.report.pages.size(), 1);
        // The footer of a group shows the letter of the group that has ended, although it is the
        // next row's new letter that ends it: 終 a comes before 組 b. The last group is closed by
        // the end of the rows, with no further change needed.
        QCOMPARE(shown(built.report, built.report.pages.first()),
                 (QStringList{"Group=組 a", "Row=100 1 1", "Row=101 2 2", "End=終 a", "Group=組 b", "Row=102 1 3",
                              "Row=103 2 4", "End=終 b", "Group=組 c", "Row=104 1 5", "End=終 c"}));
    }

    // Two levels: the outer group's change closes and opens the inner one.
    void nestedGroups()
    {
        // B is 2 in both the third and the fourth row, so between them only A changes. The inner
        // group must close and open again all the same; a check of B alone would miss it. Footers
        // run from the inside out, headers from the outside in.
        const TableDataset data({"A", "B", "V"},
                                {{"x", "1", "10"}, {"x", "1", "11"}, {"x", "2", "12"}, {"y", "2", "13"}});
        const Built built =
            buildBands(band("TfrxGroupHeader", "GA", 10, 5, "Condition='ds.A'", memo("A", field("A")))
                           + band("TfrxGroupHeader", "GB", 20, 5, "Condition='ds.B'", memo("B", field("B")))
                           + band("TfrxMasterData", "D", 50, 5, "DataSetName='ds'", memo("Row", field("V")))
                           + band("TfrxGroupFooter", "FB", 70, 5, {}, memo("EndB", "/" + field("B")))
                           + band("TfrxGroupFooter", "FA", 80, 5, {}, memo("EndA", "/" + field("A"))),
                       data);
        QVERIFY2(built.report.errors.isEmpty(), qPrintable(built.report.errors.join('\n')));
        QCOMPARE(shown(built.report, built.report.pages.first()),
                 (QStringList{"A=x", "B=1", "Row=10", "Row=11", "EndB=/1", "B=2", "Row=12", "EndB=/2", "EndA=/x", "A=y",
                              "B=2", "Row=13", "EndB=/2", "EndA=/y"}));
    }

    // Each child prints right after the band that names it; a loop of
    // children ends.
    void childBands()
    {
        // C2 names C3 as its child and C3 names C2. The chain stops when it would come back to a
        // band already printed, so each row has one Note and one More.
        const Built built =
            buildBands(band("TfrxReportTitle", "T", 0, 5, "Child='C1'", memo("Title", "題"))
                           + band("TfrxMasterData", "D", 50, 5, "DataSetName='ds' Child='C2'", memo("Row", field("V")))
                           + band("TfrxChild", "C1", 200, 5, {}, memo("Under", "副題"))
                           + band("TfrxChild", "C2", 210, 5, "Child='C3'", memo("Note", "注"))
                           + band("TfrxChild", "C3", 220, 5, "Child='C2'", memo("More", "続")),
                       rows(2));
        QVERIFY2(built.report.errors.isEmpty(), qPrintable(built.report.errors.join('\n')));
        QCOMPARE(
            shown(built.report, built.report.pages.first()),
            (QStringList{"Title=題", "Under=副題", "Row=100", "Note=注", "More=続", "Row=101", "Note=注", "More=続"}));
        // Seven bands of 5 mm stand above the second More: the title with its child, the first row
        // with its two, then the second row and its Note. Below the margin of 10 that puts it at
        // 45.
        const auto more = itemsNamed(built.report, built.report.pages.first(), "More");
        QVERIFY(near(more.at(1)->rect().top(), 10 + 5 * 7));
    }

    // Conditions on the object's own value or on a field set the style.
    void highlightBoldAt135()
    {
        // The rows hold the limit itself, the value just under it, no value at all and a low one
        // with W at 0. The empty reading must not count as 135 or more, nor as above 134.
        const TableDataset data({"V", "W"}, {{"135", "1"}, {"134", "1"}, {"", "1"}, {"90", "0"}});
        // A highlight can be written in two ways, and both are used here: as Highlight attributes
        // of the object, where Value is the object's own value, and as an item in a Highlights
        // list, whose condition names the fields.
        const Built built = buildBands(
            band("TfrxMasterData", "D", 50, 5, "DataSetName='ds'",
                 memo("Reading", field("V"), 40,
                      "Highlight.Font.Style='1' Highlight.Font.Color='255' Highlight.Condition='Value &#62;= 135'")
                     + QStringLiteral(
                           "<TfrxMemoView Name='Flag' Left='%1' Width='%1' Height='%2' Text='x'>"
                           "<Highlights><item Font.Style='2' Font.Color='16711680' "
                           "Condition='(&#60;ds.&#34;W&#34;&#62; = 0) or (&#60;ds.&#34;V&#34;&#62; &#62; 134)'/>"
                           "</Highlights></TfrxMemoView>")
                           .arg(units(40), units(5))),
            data);
        const PreparedReport &report = built.report;
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join('\n')));
        const auto readings = itemsNamed(report, report.pages.first(), "Reading");
        const auto flags = itemsNamed(report, report.pages.first(), "Flag");
        QCOMPARE(readings.size(), 4);
        const QList<bool> bold{true, false, false, false};
        // 135 passes the second half of the condition, 90 passes the first because its W is 0, and
        // the two rows between pass neither.
        const QList<bool> italic{true, false, false, true};
        for (int i = 0; i < 4; ++i) {
            const Font &font = report.styleOf(*readings.at(i)).font;
            QCOMPARE(bool(font.style & FontStyle::Bold), bold.at(i));
            // The template gives the colour as the number 255 and it comes out red, so red is the
            // lowest byte of the number.
            QCOMPARE(font.color, bold.at(i) ? QColor(Qt::red) : QColor(Qt::black));
            QCOMPARE(bool(report.styleOf(*flags.at(i)).font.style & FontStyle::Italic), italic.at(i));
            QCOMPARE(font.size, 9.75); // the rest of the font stays
        }
    }

    // A condition that cannot be read is an error; the text prints plain.
    void highlightErrors()
    {
        // The first condition lacks its right side, the second names a column the dataset does not
        // have. Each message starts with the name of its object, so the person can find it in the
        // template.
        const Built built =
            buildBands(band("TfrxMasterData", "D", 50, 5, "DataSetName='ds'",
                            memo("A", field("V"), 40, "Highlight.Font.Style='1' Highlight.Condition='Value &#62;= '")
                                + memo("B", field("V"), 40,
                                       "Highlight.Font.Style='1' Highlight.Condition='&#60;ds.&#34;X&#34;&#62; = 1'")),
                       rows(1));
        QCOMPARE(built.report.errors.size(), 2);
        QVERIFY2(built.report.errors.at(0).startsWith("A: 条件を読めません"), qPrintable(built.report.errors.at(0)));
        QVERIFY2(built.report.errors.at(1).startsWith("B: 不明なフィールド \"X\""),
                 qPrintable(built.report.errors.at(1)));
        QCOMPARE(textsOf(built.report, "A"), QStringList{"100"});
    }

    void groupOnUnknownColumn()
    {
        // An unknown column in a group's condition costs one message for the whole report, not one
        // per row, and the rows still print.
        const Built built =
            buildBands(band("TfrxGroupHeader", "GH", 20, 5, "Condition='ds.&#34;NOPE&#34;'", memo("Group", "組"))
                           + band("TfrxMasterData", "D", 50, 5, "DataSetName='ds'", memo("Row", field("V"))),
                       rows(3));
        QCOMPARE(built.report.errors.size(), 1);
        QVERIFY2(built.report.errors.first().startsWith("GH: 不明なフィールド \"NOPE\""),
                 qPrintable(built.report.errors.first()));
        QCOMPARE(textsOf(built.report, "Row"), (QStringList{"100", "101", "102"}));
    }

    // What the engine does not print is named once, however often its band
    // prints; the rest prints.
    void unreadToldOnce()
    {
        // The chart sits in a band that prints 100 times and the overlay is an empty band of its
        // own; each gets a single message with its element and its name.
        const Built built = buildBands(band("TfrxMasterData", "D", 50, 5, "DataSetName='ds'",
                                            "<TfrxChartView Name='Chart1'/>" + memo("Row", field("V")))
                                           + band("TfrxOverlay", "O", 0, 5, {}),
                                       rows(100));
        QCOMPARE(built.report.errors,
                 (QStringList{"未対応の要素: TfrxChartView (Chart1)", "未対応の要素: TfrxOverlay (O)"}));
        QCOMPARE(textsOf(built.report, "Row").size(), 100);
    }

    // A 20 x 10 pixel picture in a 40 x 40 mm box: kept in proportion at
    // the top left, centred, or stretched over the whole box.
    void pictureDrawnInItsBox_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QRectF>("drawn"); // on the paper
        // The scale is the smaller of 40/20 and 40/10, so the picture is drawn 40 by 20. The box
        // starts at 20: 10 of margin and 10 of its own Top.
        QTest::newRow("in proportion") << "" << QRectF(10, 20, 40, 20);
        // Of the box's height of 40 the picture takes 20; half of the rest, 10, goes above it and
        // moves the top from 20 to 30.
        QTest::newRow("centred") << "Center='True'" << QRectF(10, 30, 40, 20);
        QTest::newRow("stretched") << "KeepAspectRatio='False'" << QRectF(10, 20, 40, 40);
        // Unstretched, one pixel of the picture is one unit of the template, whatever the size of
        // the box.
        QTest::newRow("own size") << "Stretched='False'" << QRectF(10, 20, 20 * mmPerUnit, 10 * mmPerUnit);
    }

    void pictureDrawnInItsBox()
    {
        QFETCH(QString, attributes);
        QFETCH(QRectF, drawn);
        QImage red(20, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        const Built built = buildBands(
            band("TfrxReportTitle", "T", 0, 50, {},
                 QStringLiteral("<TfrxPictureView Name='P' Top='%1' Width='%2' Height='%2' Frame.Typ='15' %3 "
                                "Picture.PropData='%4'/>")
                     .arg(units(10), units(40), attributes, QString::fromLatin1(pictureHex(red)))),
            rows(0));
        const PreparedReport &report = built.report;
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join('\n')));
        const PreparedPage &page = report.pages.first();
        const auto items = itemsNamed(report, page, "P");
        // The two items share the object's name and come in drawing order, the picture first. The
        // frame keeps the size of the box even where the picture is smaller.
        QCOMPARE(items.size(), 2); // the picture and its frame
        QCOMPARE(items.first()->kind, ItemKind::Picture);
        const QRectF rect = items.first()->rect();
        QVERIFY2(
            near(rect.left(), drawn.left()) && near(rect.top(), drawn.top()) && near(rect.width(), drawn.width())
                && near(rect.height(), drawn.height()),
            qPrintable(
                QStringLiteral("%1 %2 %3 %4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height())));
        const QRectF frame = items.at(1)->rect();
        QVERIFY(near(frame.left(), 10) && near(frame.top(), 20) && near(frame.width(), 40) && near(frame.height(), 40));

        // Four pixels to the millimetre, so positions on the paper are multiplied by 4 to find
        // their pixel.
        const QImage image = renderImage(report, 4);
        const QPoint inside = (drawn.center() * 4).toPoint();
        QCOMPARE(QColor(image.pixel(inside)), QColor(Qt::red));
        const QPointF below = drawn.bottomLeft() + QPointF(drawn.width() / 2, 2);
        // The point lies 2 mm under the picture and is looked at only while it stays clear of the
        // frame at 60. In proportion it is at 42 and must be white; for the stretched picture it
        // is at 62, outside the box, and is skipped.
        if (below.y() < 58)
            QCOMPARE(QColor(image.pixel((below * 4).toPoint())), QColor(Qt::white));
    }

    // A picture that does not decode is an empty box and one message.
    void brokenPicture()
    {
        // The data starts with the same class name as the output of pictureHex, but only a few
        // bytes follow, too few for a picture.
        const Built built = buildBands(band("TfrxMasterData", "D", 50, 10, "DataSetName='ds'",
                                            "<TfrxPictureView Name='P' Width='40' Height='40' Frame.Typ='15' "
                                            "Picture.PropData='0954506E67496D616765890D0A1A0A0000'/>"),
                                       rows(3));
        QCOMPARE(built.report.errors, QStringList{"P: 画像を読めません"});
        const auto items = itemsNamed(built.report, built.report.pages.first(), "P");
        // One box for each of the three rows, against the single message above: the box is placed
        // each time, the error is told once.
        QCOMPARE(items.size(), 3);
        for (const Item *item : items)
            QCOMPARE(item->kind, ItemKind::Text);
    }

    // Shapes outlined in their frame's colour and filled with theirs.
    void shapes()
    {
        // In paper millimetres the ellipse fills 10 to 50 across and 10 to 30 down, and the
        // rectangle beside it starts at 50. The pixels checked below are derived from these edges,
        // so a change of size or margin moves them.
        const Built built = buildBands(
            band("TfrxReportTitle", "T", 0, 50, {},
                 QStringLiteral("<TfrxShapeView Name='E' Width='%1' Height='%2' Shape='skEllipse' Color='65280' "
                                "Frame.Color='255' Frame.Width='2'/>"
                                "<TfrxShapeView Name='R' Left='%1' Width='%1' Height='%2' Shape='skRoundRectangle'/>")
                     .arg(units(40), units(20))),
            rows(0));
        const PreparedReport &report = built.report;
        const auto ellipse = itemsNamed(report, report.pages.first(), "E");
        QCOMPARE(ellipse.size(), 1);
        QCOMPARE(ellipse.first()->kind, ItemKind::Shape);
        QCOMPARE(report.styleOf(*ellipse.first()).shape, ShapeKind::Ellipse);
        const QImage image = renderImage(report, 4);
        QCOMPARE(QColor(image.pixel(QPoint(30, 20) * 4)), QColor(Qt::green)); // the ellipse's centre
        // toPoint rounds before the multiplication, so the pixel is the one at 11 mm each way.
        // That is 19 of 20 across and 9 of 10 up from the centre, inside the box but well outside
        // the curve.
        QCOMPARE(QColor(image.pixel(QPointF(10.5, 10.5).toPoint() * 4)), QColor(Qt::white)); // outside its curve
        QCOMPARE(QColor(image.pixel(QPoint(70, 20) * 4)), QColor(Qt::white)); // unfilled
        QVERIFY(qGray(image.pixel(QPoint(70, 10) * 4)) < 128); // the top edge
    }

    // The shipped template with a page footer added, as a user would for
    // the doctor, written to a PDF over three pages: each shows its number,
    // the count and the day.
    void bpprWithPageFooterToPdf()
    {
        // BPLG_DATA_DIR must be defined by the build as a string literal, since it is joined to
        // the file name by the compiler.
        QFile file(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        const QString footer =
            band("TfrxPageFooter", "PageFooter1", 1000, 10, {},
                 memo("PageNumber", "[Page#] / [TotalPages#]", 40, {}, 8)
                     + memo("PrintDate", "印刷日 [Date]", 60, QStringLiteral("Left='%1'").arg(units(100)), 8));
        // The band is put in just before the page closes. Its Top of 1000 is not where it prints,
        // since a page footer goes to the bottom of the sheet.
        text.replace("</TfrxReportPage>", footer + "</TfrxReportPage>");
        const ReadResult read = readTemplate(text.toUtf8());
        QVERIFY2(read.definition, qPrintable(read.error));
        QList<QHash<QString, QString>> days;
        for (int i = 0; i < 70; ++i)
            days.append({{"DT", QDate(2024, 4, 1).addDays(i).toString("yyyy/MM/dd")}, {"KA1H", "120"}});
        const TableDataset data = records(days);
        // The shipped template asks for its rows under the name frxDBDataset1, not ds, and the
        // name given here has to match it.
        const PreparedReport report = build(*read.definition, {{"frxDBDataset1", &data}}, {}, moment);
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join('\n')));
        QCOMPARE(report.pages.size(), 3);

        TempWorkDir dir;
        QPdfWriter writer(dir.file("report.pdf"));
        // The file is read while the writer is still in scope, so render has to have completed the
        // document by the time it returns.
        QVERIFY(render(report, &writer));
        for (int page = 1; page <= 3; ++page) {
            QProcess pdf;
            // Needs pdftotext on the path; without it waitForFinished returns false and the test
            // fails. The same number after -f and -l limits the output to one page, and the final
            // dash sends the text to standard output.
            pdf.start("pdftotext",
                      {"-f", QString::number(page), "-l", QString::number(page), dir.file("report.pdf"), "-"});
            QVERIFY(pdf.waitForFinished());
            QCOMPARE(pdf.exitCode(), 0);
            const QString shown = QString::fromUtf8(pdf.readAllStandardOutput());
            QVERIFY2(shown.contains(QStringLiteral("%1 / 3").arg(page)), qPrintable(shown));
            QVERIFY2(shown.contains(QStringLiteral("印刷日 2024/06/30")), qPrintable(shown));
            // A total that was never filled in would show as a question mark, as in
            // capHoldsWithPageFooter.
            QVERIFY(!shown.contains(u'?'));
        }
    }

    // Stopped at the cap, the build holds no more and the page count stays
    // unknown.
    void capHoldsWithPageFooter()
    {
        BuildLimits limits;
        // A sheet takes 267 rows of 1 mm above its footer, so a cap of 500 items stops the build
        // on the second sheet, long before the 100000 rows are used up.
        limits.items = 500;
        const Built built =
            buildBands(band("TfrxMasterData", "D", 50, 1, "DataSetName='ds'", memo("Row", field("V")))
                           + band("TfrxPageFooter", "PF", 100, 10, {}, memo("Pages", "[Page#] / [TotalPages#]")),
                       rows(100000), limits);
        qsizetype items = 0;
        for (const PreparedPage &page : built.report.pages)
            items += page.items.size();
        // One item beyond the cap is allowed for.
        QVERIFY(items <= 501);
        // The first sheet was finished with its footer before the stop. As the build never reached
        // the end, its total stays a question mark and does not show the number of sheets made so
        // far.
        QVERIFY(textsOf(built.report, "Pages").contains("1 / ?"));
    }
};

QTEST_MAIN(TestBands)
#include "tst_bands.moc"
