/*
 * Draws prepared reports and measures what comes out. Most tests build a report from a template,
 * paint it into an image at a chosen number of pixels per millimetre and look for dark pixels
 * where the template puts its objects. Others write a PDF and read it back with the programs
 * pdfinfo and pdftotext, which have to be installed. The last checks paint a page assembled by
 * hand and make sure that a file that cannot be opened is reported.
 */
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>

#include "EngineTestSupport.h"
#include "TempWorkDir.h"
#include "TestPaths.h"
#include "print/engine/PageBuilder.h"
#include "print/engine/PageSource.h"
#include "print/engine/Renderer.h"
#include "print/engine/TemplateReader.h"

using namespace report;

namespace {

// Counts colours as well as black: by qGray pure red is 87, pure blue 39 and dark green 64, all
// below 128. The faint pixels at smoothed edges stay out. The point must lie inside the image.
bool dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The smallest rectangle holding every dark pixel inside `area`.
QRect ink(const QImage &image, const QRect &area)
{
    // Starts as a null rectangle, which uniting ignores, so the first dark pixel sets the bounds.
    // Without any dark pixel the result is empty, which the tests use to show that nothing was
    // drawn.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (dark(image, x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Ends the run on a bad template, because QVERIFY returns without a value and cannot be used in a
// function that returns one. No datasets are passed, so the template may not refer to any.
PreparedReport buildTemplate(const QByteArray &bytes)
{
    const ReadResult read = readTemplate(bytes);
    if (!read.definition)
        qFatal("%s", qPrintable(read.error));
    return build(*read.definition, {});
}

// One title band at the top margin (10 mm) holding the given objects.
QByteArray titleWith(const QString &objects)
{
    return reportTemplate(QStringLiteral("<TfrxReportTitle Name='T' Width='%1' Height='%2'>%3</TfrxReportTitle>")
                              .arg(units(190), units(60), objects),
                          "LeftMargin='10' TopMargin='10'");
}

// Returns a copy, which a test may change without touching the others.
Definition bppr()
{
    const ReadResult read = readTemplateFile(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"));
    if (!read.definition)
        qFatal("%s", qPrintable(read.error));
    return *read.definition;
}

} // namespace

class TestRenderer : public QObject
{
    Q_OBJECT

private slots:
    // A 100 x 20 mm box at (30, 20) mm, seen at 4 pixels per millimetre.
    void alignment_data()
    {
        QTest::addColumn<QString>("hAlign");
        QTest::addColumn<QString>("vAlign");
        for (const char *h : {"haLeft", "haCenter", "haRight"}) {
            for (const char *v : {"vaTop", "vaCenter", "vaBottom"})
                QTest::addRow("%s %s", h, v) << h << v;
        }
    }

    void alignment()
    {
        QFETCH(QString, hAlign);
        QFETCH(QString, vAlign);
        const PreparedReport report = buildTemplate(titleWith(
            QStringLiteral("<TfrxMemoView Name='A' Left='%1' Top='%2' Width='%3' Height='%4' Font.Name='IPAGothic' "
                           "Font.Height='-40' HAlign='%5' VAlign='%6' Text='HH'/>")
                .arg(units(20), units(10), units(100), units(20), hAlign, vAlign)));
        constexpr qreal scale = 4;
        const QImage image = renderImage(report, scale);
        const QRect box(30 * scale, 20 * scale, 100 * scale, 20 * scale);
        // Searches 10 mm beyond the box on all sides, so that text drawn outside is found and
        // fails the containment check.
        const QRect text = ink(image, box.adjusted(-40, -40, 40, 40));
        QVERIFY(!text.isEmpty());
        QVERIFY(box.contains(text));
        const qreal mm = scale;
        if (hAlign == "haLeft")
            QVERIFY(text.left() - box.left() < 2 * mm);
        else if (hAlign == "haRight")
            QVERIFY(box.right() - text.right() < 2 * mm);
        else
            QVERIFY(qAbs(text.center().x() - box.center().x()) < 1 * mm);
        // The vertical limits are wider than the horizontal ones because a font keeps space above
        // and below its capitals.
        if (vAlign == "vaTop")
            QVERIFY(text.top() - box.top() < 4 * mm);
        else if (vAlign == "vaBottom")
            QVERIFY(box.bottom() - text.bottom() < 4 * mm);
        else
            QVERIFY(qAbs(text.center().y() - box.center().y()) < 1.5 * mm);
        // A text that fits is not cut: both letters show whole, four stems
        // across the upper half of the ink.
        const int y = text.top() + text.height() / 4;
        int stems = 0;
        for (int x = text.left(); x <= text.right(); ++x)
            stems += dark(image, x, y) && !dark(image, x - 1, y);
        QCOMPARE(stems, 4);
    }

    // Frame sides and lines in their widths of 1/96 inch, on the box's edges.
    void framesAndLines()
    {
        const PreparedReport report = buildTemplate(titleWith(
            QStringLiteral("<TfrxMemoView Name='F' Left='%1' Top='%2' Width='%3' Height='%4' Frame.Typ='5' "
                           "Frame.Width='2'/><TfrxLineView Name='L' Left='%5' Top='%2' Width='0' Height='%4'/>")
                .arg(units(20), units(10), units(50), units(30), units(100))));
        // A fine scale, because at 4 pixels per millimetre a width of one unit is about one pixel
        // and could not be told from two with a tolerance of 1.5.
        constexpr qreal scale = 20;
        const QImage image = renderImage(report, scale);
        const int middleY = 35 * scale; // halfway down the box
        // Counts dark pixels within 2 mm to either side at half the box's height, where the top
        // and bottom edges cannot be hit. The box spans 30 to 80 mm across and the line stands at
        // 100 + 10 = 110.
        auto thicknessAcross = [&](qreal xMm) {
            int count = 0;
            for (int x = int((xMm - 2) * scale); x < int((xMm + 2) * scale); ++x)
                count += dark(image, x, middleY);
            return count;
        };
        const qreal unit = mmFromUnits(1) * scale; // 5.3 pixels
        QVERIFY(qAbs(thicknessAcross(30) - 2 * unit) <= 1.5); // left side, width 2
        QCOMPARE(thicknessAcross(80), 0); // no right side
        QVERIFY(qAbs(thicknessAcross(110) - unit) <= 1.5); // the line, width 1
        // The same downwards at 55 mm, the middle of the box, away from its left side. The top
        // edge is at 20 mm and the bottom one would be at 50.
        auto thicknessDown = [&](qreal yMm) {
            int count = 0;
            for (int y = int((yMm - 2) * scale); y < int((yMm + 2) * scale); ++y)
                count += dark(image, int(55 * scale), y);
            return count;
        };
        QVERIFY(qAbs(thicknessDown(20) - 2 * unit) <= 1.5); // top side
        QCOMPARE(thicknessDown(50), 0); // no bottom side
    }

    // A bottom-aligned memo longer than its cell shows its beginning, and
    // nothing of it outside the cell.
    void longMemoShowsItsBeginningInsideItsCell()
    {
        const QString memo = "始" + QString(60, u'中') + "終";
        Definition definition = bppr();
        const TableDataset rows = records({{{"MEM", memo}}});
        const TableDataset emptyRows = records({{}});
        // Both reports must be built before the loop below changes the alignment in this
        // definition; otherwise the comparison would set a top-aligned report against itself.
        const PreparedReport report = build(definition, {{"frxDBDataset1", &rows}});
        const PreparedReport empty = build(definition, {{"frxDBDataset1", &emptyRows}});
        for (Band &band : definition.pages.first().bands) {
            for (View &view : band.views) {
                if (view.name == "frxDBDataset1MEM")
                    view.style.vAlign = VAlign::Top;
            }
        }
        const PreparedReport topAligned = build(definition, {{"frxDBDataset1", &rows}});

        constexpr qreal scale = 6;
        const QImage shown = renderImage(report, scale);
        // For a text too long for its cell, bottom alignment has to give the same picture as top
        // alignment, pixel for pixel, so its beginning is what shows.
        QCOMPARE(shown, renderImage(topAligned, scale));

        const QRectF cellMm = itemsNamed(report, report.pages.first(), "frxDBDataset1MEM").first()->rect();
        const QRect cell = QRectF(cellMm.topLeft() * scale, cellMm.size() * scale).toAlignedRect();
        // The cell is drawn in a little so that its frame does not pass for text.
        QVERIFY(!ink(shown, cell.adjusted(2, 2, -2, -4)).isEmpty());
        // This report differs only in its empty memo, so a pixel that changes outside the cell
        // must come from the text. One pixel around the cell is allowed for smoothed edges.
        const QImage without = renderImage(empty, scale);
        const QRect around = cell.adjusted(-1, -1, 1, 1);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (!around.contains(x, y) && shown.pixel(x, y) != without.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("text outside its cell at %1, %2").arg(x).arg(y)));
            }
        }
    }

    // The same renderer on a PDF writer: A4 pages, Japanese text and numbers.
    void pdfOutput()
    {
        TempWorkDir dir;
        QList<QHash<QString, QString>> data = {
            {{"DT", "2024/05/01"}, {"KA1H", "120"}, {"MEM", "散歩"}},
            {{"DT", "2024/05/02"}, {"KA1H", "130"}},
        };
        // With these there are 40 rows: 33 on the first sheet and 7 on the second, where the
        // summary fits too.
        for (int i = 0; i < 38; ++i)
            data.append({{"DT", "2024/06/01"}});
        const TableDataset rows = records(data);
        const PreparedReport report = build(bppr(), {{"frxDBDataset1", &rows}});
        QCOMPARE(report.pages.size(), 2);

        QPdfWriter writer(dir.file("report.pdf"));
        // The writer still exists when pdfinfo opens the file, so render must have finished
        // painting and completed the file by the time it returns.
        QVERIFY(render(report, &writer));

        QProcess info;
        info.start("pdfinfo", {dir.file("report.pdf")});
        QVERIFY(info.waitForFinished());
        const QString details = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(details.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(details));
        QVERIFY2(details.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84\\d(\\.\\d+)? pts \\(A4\\)")),
                 qPrintable(details));

        QProcess text;
        text.start("pdftotext", {dir.file("report.pdf"), "-"});
        QVERIFY(text.waitForFinished());
        QCOMPARE(text.exitCode(), 0);
        const QString shown = QString::fromUtf8(text.readAllStandardOutput());
        // 125 is in none of the rows: it is the average of 120 and 130, with the 38 rows that have
        // no reading left out. Finding the words also shows that the PDF holds them as text and
        // not as shapes.
        for (const char *expected : {"血圧記録", "05/01", "散歩", "125", "平均", "最低"})
            QVERIFY2(shown.contains(QString::fromUtf8(expected)), expected);
    }

    // Only lines that fit their box whole are drawn, and of a line wider
    // than its box only the characters inside it: the PDF holds no more.
    void hiddenTextIsNotDrawn()
    {
        TempWorkDir dir;
        // The letters are 16 units high, about 4.2 mm, so two lines need more than the 7 mm of the
        // first box. The second box is 20 mm wide and does not wrap, so the alphabet runs past its
        // right edge.
        const PreparedReport report = buildTemplate(titleWith(
            QStringLiteral("<TfrxMemoView Name='Two' Left='0' Top='0' Width='%1' Height='%2' Font.Name='IPAGothic' "
                           "Font.Height='-16' Text='上の行&#13;&#10;下の行'/>"
                           "<TfrxMemoView Name='Wide' Left='0' Top='%3' Width='%4' Height='%2' Font.Name='IPAGothic' "
                           "Font.Height='-16' WordWrap='False' Text='ABCDEFGHIJKLMNOPQRSTUVWXYZ'/>")
                .arg(units(60), units(7), units(20), units(20))));
        QPdfWriter writer(dir.file("cut.pdf"));
        QVERIFY(render(report, &writer));
        QProcess text;
        text.start("pdftotext", {dir.file("cut.pdf"), "-"});
        QVERIFY(text.waitForFinished());
        const QString shown = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(shown.contains("上の行"), qPrintable(shown));
        QVERIFY2(!shown.contains("下の行"), qPrintable(shown));
        QVERIFY2(shown.contains("ABC"), qPrintable(shown));
        QVERIFY2(!shown.contains("XYZ"), qPrintable(shown));

        // On screen alike: nothing drawn below the first line's box.
        constexpr qreal scale = 8;
        const QImage image = renderImage(report, scale);
        QVERIFY(!ink(image, QRect(10 * scale, 10 * scale, 60 * scale, 7 * scale)).isEmpty());
        QVERIFY(ink(image, QRect(10 * scale, 17 * scale, 60 * scale, 3 * scale)).isEmpty());
        // Starts at the right edge of the second box, 10 + 20 = 30 mm, plus 2 pixels for the edge
        // of the last letter.
        QVERIFY(ink(image, QRect(30 * scale + 2, 30 * scale, 40 * scale, 7 * scale)).isEmpty());
    }

    // Pages put together item by item, as a chart is: polylines, filled
    // boxes and text in their colours, through a source like any report.
    void placedItemsOfAPreparedSource()
    {
        PreparedReport built;
        ItemStyle red;
        red.pen = Pen{1, Qt::red, Qt::SolidLine};
        red.fill = Qt::blue;
        ItemStyle bold;
        bold.font.name = QStringLiteral("IPAGothic");
        bold.font.size = 20;
        bold.font.style = FontStyle::Bold;
        bold.font.color = Qt::darkGreen;
        // Items name their style by the number returned here, so the styles have to be added to
        // the same report that takes the page.
        const qint32 line = built.addStyle(red);
        const qint32 text = built.addStyle(bold);
        PreparedPage page;
        page.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        page.addPolyline({QPointF(10, 10), QPointF(60, 10), QPointF(60, 60)}, line);
        page.addRect(QRectF(100, 100, 20, 10), line);
        page.addText(QRectF(10, 150, 100, 20), text, u"平均 125");
        built.pages.append(page);
        const PreparedSource source(built);
        QCOMPARE(source.pageCount(), 1);
        QVERIFY(source.whole());
        const QList<PlacedText> texts = source.pageTexts(0);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first().text, QStringLiteral("平均 125"));
        QCOMPARE(texts.first().box, QRectF(10, 150, 100, 20));

        constexpr qreal scale = 4;
        QImage image(QSize(210, 297) * scale, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            source.paintPage(0, painter, scale);
        }
        auto colourAt = [&](qreal xMm, qreal yMm) { return image.pixelColor(int(xMm * scale), int(yMm * scale)); };
        QCOMPARE(colourAt(35, 10), QColor(Qt::red));
        QCOMPARE(colourAt(60, 35), QColor(Qt::red));
        // This point lies on the straight way from the last corner back to the first, so white
        // shows that the polyline is not closed.
        QCOMPARE(colourAt(35, 35), QColor(Qt::white));
        QCOMPARE(colourAt(110, 105), QColor(Qt::blue));
        const QRect words = ink(image, QRect(10 * scale, 150 * scale, 100 * scale, 20 * scale));
        QVERIFY(!words.isEmpty());
        // Smoothed edges blend with the white ground, so one pixel of the pure colour is enough.
        bool green = false;
        for (int x = words.left(); x <= words.right() && !green; ++x) {
            for (int y = words.top(); y <= words.bottom() && !green; ++y)
                green = image.pixelColor(x, y) == QColor(Qt::darkGreen);
        }
        QVERIFY(green);
    }

    void unwritableDevice()
    {
        const TableDataset rows = records({});
        const PreparedReport report = build(bppr(), {{"frxDBDataset1", &rows}});
        QPdfWriter writer("/nonexistent-dir/report.pdf");
        // Must be set before the call that causes the warning; Qt Test also fails the test if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!render(report, &writer));
    }
};

QTEST_MAIN(TestRenderer)
#include "tst_renderer.moc"
