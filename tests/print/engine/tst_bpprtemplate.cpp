/*
 * Checks a template read from bppr.fr3 against tables of expected objects written out by hand, in
 * millimetres. The definition is loaded once before the tests run and shared by them, so a failed
 * load stops the whole run. expectedMemos() and expectedLines() supply both the data rows and the
 * expected values, and findView() locates the matching object by band and name. A separate count
 * catches objects that the tables don't list, and an equality test extends the results to the
 * built-in definition.
 */
#include <QTest>

#include "TestPaths.h"
#include "print/engine/BuiltinTemplate.h"
#include "print/engine/TemplateReader.h"

using namespace report;

// The shipped template holds the report's layout: every object at its place
// in millimetres, with its text, font, alignment and frame.
namespace {

// Frame sides as single bits, so they combine with | and compare directly with the sides value
// read from the template; all four together make 15.
constexpr int left = 1, right = 2, top = 4, bottom = 8;

// Horizontal extent of one table column, in millimetres from the band's left edge.
struct Column
{
    const char *field;
    qreal from;
    qreal to;
};

// Order matters here: the summary loop takes entries 1 to 12 as the columns to aggregate, so DT
// has to stay first and TG and MEM last. Each column begins where the previous one ends.
const Column grid[] = {
    {"DT", 0, 24},      {"KA1H", 24, 36},   {"KA1L", 36, 46},   {"KA1M", 46, 54},  {"KA2H", 54, 64},
    {"KA2L", 64, 74},   {"KA2M", 74, 82},   {"KY1H", 82, 94},   {"KY1L", 94, 104}, {"KY1M", 104, 112},
    {"KY2H", 112, 122}, {"KY2L", 122, 132}, {"KY2M", 132, 140}, {"TG", 140, 150},  {"MEM", 150, 190},
};

struct Memo
{
    QString name;
    QString band;
    // Relative to the band's top left corner, in millimetres: the three header rows start at y 0,
    // 8 and 15, not at their place on the page.
    QRectF rect;
    QString text;
    qreal points;
    HAlign hAlign;
    VAlign vAlign;
    // An OR of the side bits above; 0 means no frame.
    int sides;
    int frameWidth; // in 1/96 inch
    DisplayFormat format;
};

// Builds the full list in a fixed order: title and header cells as literals, detail cells from the
// grid, then three summary rows. Callers address entries by index, so two calls have to give the
// same order. That holds because the hash below is used for lookup and not iterated.
QList<Memo> expectedMemos()
{
    const auto c = HAlign::Center;
    QList<Memo> memos = {
        {"Memo14", "ReportTitle1", {46, 0, 94, 8}, "血圧記録", 18, c, VAlign::Bottom, bottom, 1, {}},
        {"Memo1", "PageHeader1", {0, 0, 24, 8}, "日  付", 14.25, c, VAlign::Center, 0, 1, {}},
        {"Memo2", "PageHeader1", {24, 0, 58, 8}, "朝", 14.25, c, VAlign::Center, 0, 1, {}},
        {"Memo3", "PageHeader1", {82, 0, 58, 8}, "夕", 14.25, c, VAlign::Center, 0, 1, {}},
        {"Memo4", "PageHeader1", {140, 0, 10, 15}, "体\r\n重", 14.25, c, VAlign::Center, 0, 1, {}},
        {"Memo5", "PageHeader1", {150, 0, 40, 8}, "メ  モ", 14.25, c, VAlign::Center, 0, 1, {}},
        {"Memo6", "PageHeader1", {24, 8, 30, 7}, "1 回 目", 12, c, VAlign::Bottom, top, 1, {}},
        {"Memo7", "PageHeader1", {54, 8, 28, 7}, "2 回 目", 14.25, c, VAlign::Center, top, 1, {}},
        {"Memo8", "PageHeader1", {82, 8, 30, 7}, "1 回 目", 14.25, c, VAlign::Center, top, 1, {}},
        {"Memo9", "PageHeader1", {112, 8, 28, 7}, "2 回 目", 14.25, c, VAlign::Center, top, 1, {}},
        {"Memo10", "PageHeader1", {24, 15, 30, 7}, "高/低 脈", 14.25, c, VAlign::Center, top, 1, {}},
        {"Memo11", "PageHeader1", {54, 15, 28, 7}, "高/低 脈", 14.25, c, VAlign::Center, top, 1, {}},
        {"Memo12", "PageHeader1", {82, 15, 30, 7}, "高/低 脈", 14.25, c, VAlign::Center, top, 1, {}},
        {"Memo13", "PageHeader1", {112, 15, 28, 7}, "高/低 脈", 14.25, c, VAlign::Center, top, 1, {}},
    };

    // Detail cells: font size and frame per column.
    const QHash<QString, std::pair<qreal, int>> detail = {
        {"DT", {12, bottom}},
        {"KA1H", {14.25, right | bottom}},
        {"KA1L", {14.25, right | bottom}},
        {"KA1M", {14.25, right | bottom}},
        {"KA2H", {12, right | bottom}},
        {"KA2L", {12, right | bottom}},
        {"KA2M", {12, bottom}},
        {"KY1H", {14.25, right | bottom}},
        {"KY1L", {14.25, right | bottom}},
        {"KY1M", {14.25, right | bottom}},
        {"KY2H", {12, right | bottom}},
        {"KY2L", {12, right | bottom}},
        {"KY2M", {12, bottom}},
        {"TG", {12, bottom}},
        {"MEM", {12, bottom}},
    };
    // KA1H, for example, gives a cell named frxDBDataset1KA1H at x 24, 12 wide and 7 high. A grid
    // field absent from the hash would get size 0 and no sides, so it needs an entry in both
    // places.
    for (const Column &column : grid) {
        const QString field = column.field;
        const auto [points, sides] = detail.value(field);
        DisplayFormat format;
        // The date column is the one detail cell with a display format; the others expect a
        // default-constructed one.
        if (field == "DT")
            format = {DisplayFormat::Kind::DateTime, "mm/dd"};
        memos.append({"frxDBDataset1" + field,
                      "MasterData1",
                      {column.from, 0, column.to - column.from, 7},
                      QStringLiteral("[frxDBDataset1.\"%1\"]").arg(field),
                      points,
                      field == "MEM" ? HAlign::Left : c,
                      VAlign::Bottom,
                      sides,
                      1,
                      format});
    }

    // What differs between the average, maximum and minimum rows; font size, cell height and
    // alignment are the same for all three and are set in the lambda below.
    struct SummaryLine
    {
        qreal y;
        const char *label;
        const char *labelName;
        int labelSides;
        int labelWidth;
        const char *function;
        // Number in the name of the row's first aggregate memo; the other eleven follow
        // consecutively, so 15 covers Memo15 to Memo26.
        int firstAggregate;
        const char *weightName;
        // Null when the row has no cell under the MEM column, as in the average row.
        const char *memoName;
        int sides;
    };
    const SummaryLine lines[] = {
        {0, "平均", "Memo28", right | bottom, 1, "Avg", 15, "Memo27", nullptr, right | bottom},
        {7, "最高", "Memo57", left | right | bottom, 1, "Max", 44, "Memo56", "Memo58", right | bottom},
        {14, "最低", "Memo42", left | right, 2, "Min", 29, "Memo41", "Memo43", right},
    };
    // Cells framed 2 units wide instead of 1, all in the minimum row: Memo34 and Memo40 are its
    // KA2M and KY2M aggregates (29 + 5 and 29 + 11).
    const QStringList wide = {"Memo34", "Memo40", "Memo41", "Memo43"};
    const DisplayFormat numeric{DisplayFormat::Kind::Numeric, "%2.0f"};
    for (const SummaryLine &line : lines) {
        auto cell = [&](const QString &name, qreal from, qreal to, const QString &text, int sides, int width,
                        const DisplayFormat &format) {
            memos.append({name,
                          "ReportSummary1",
                          {from, line.y, to - from, 7},
                          text,
                          14.25,
                          c,
                          VAlign::Center,
                          sides,
                          width,
                          format});
        };
        cell(line.labelName, 0, 24, line.label, line.labelSides, line.labelWidth, {});
        for (int i = 0; i < 12; ++i) {
            // The + 1 skips DT. In the average row, i = 0 gives Memo15 over 24 to 36 with the text
            // [Avg(<frxDBDataset1."KA1H">)].
            const Column &column = grid[i + 1];
            const QString name = QStringLiteral("Memo%1").arg(line.firstAggregate + i);
            cell(name, column.from, column.to,
                 QStringLiteral("[%1(<frxDBDataset1.\"%2\">)]").arg(line.function, column.field), line.sides,
                 wide.contains(name) ? 2 : 1, numeric);
        }
        // The TG column shows a fixed "--" rather than an aggregate, so no numeric format is
        // expected.
        cell(line.weightName, 140, 150, "--", line.sides, wide.contains(line.weightName) ? 2 : 1, {});
        if (line.memoName)
            cell(line.memoName, 150, 190, "", line.sides, wide.contains(line.memoName) ? 2 : 1, {});
    }
    return memos;
}

struct Line
{
    QString name;
    QString band;
    // End points in millimetres relative to the band, start point at the top or left.
    QLineF line;
    int width;
};

QList<Line> expectedLines()
{
    QList<Line> lines = {
        {"Line7", "PageHeader1", {0, 0, 190, 0}, 2},
        {"Line10", "PageHeader1", {0, 22, 190, 22}, 2},
        {"Line8", "PageHeader1", {54, 8, 54, 22}, 1},
        {"Line9", "PageHeader1", {112, 8, 112, 22}, 1},
    };
    const std::pair<const char *, qreal> header[] = {{"Line5", 0},   {"Line1", 24},  {"Line2", 82},
                                                     {"Line3", 140}, {"Line4", 150}, {"Line6", 190}};
    for (const auto &[name, x] : header)
        lines.append({name, "PageHeader1", {x, 0, x, 22}, 2});
    // Same x positions as the vertical header lines, but 7 high to match the data row. The detail
    // cells ending at 24, 82, 140, 150 and 190 have no right side of their own; these lines stand
    // at those edges.
    const std::pair<const char *, qreal> data[] = {{"Line11", 0},   {"Line12", 24},  {"Line13", 82},
                                                   {"Line14", 140}, {"Line16", 150}, {"Line15", 190}};
    for (const auto &[name, x] : data)
        lines.append({name, "MasterData1", {x, 0, x, 7}, 2});
    return lines;
}

// Equal to within 0.01 mm, limit included. Used for positions and sizes, whereas frame widths go
// through the much tighter QCOMPARE.
bool near(qreal a, qreal b)
{
    return qAbs(a - b) <= 0.01;
}

// Needs both names to match, so an object that moved to another band counts as missing and yields
// null. The pointer refers into the definition and is valid only while that stays unchanged. The
// definition must have at least one page.
const View *findView(const Definition &definition, const QString &band, const QString &name)
{
    for (const Band &b : definition.pages.first().bands) {
        for (const View &view : b.views) {
            if (b.name == band && view.name == name)
                return &view;
        }
    }
    return nullptr;
}

} // namespace

class TestBpprTemplate : public QObject
{
    Q_OBJECT

    Definition m_definition;

private slots:
    void initTestCase()
    {
        const ReadResult read = readTemplateFile(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"));
        // Returns from the function on failure, so the dereference below is reached only with a
        // definition present.
        QVERIFY2(read.definition, qPrintable(read.error));
        m_definition = *read.definition;
    }

    void builtInDefinitionIsTheFile() { QVERIFY(builtinDefinition() == m_definition); }

    void reportAndPage()
    {
        QCOMPARE(m_definition.version, "2022.2.7");
        QVERIFY(m_definition.unread.isEmpty());
        QCOMPARE(m_definition.printer, "Default");
        QCOMPARE(m_definition.previewZoom, 1.0);
        QCOMPARE(m_definition.datasets.size(), 1);
        QCOMPARE(m_definition.datasets.first().dataSetName, "frxDBDataset1");
        QCOMPARE(m_definition.pages.size(), 1);
        const ReportPage &page = m_definition.pages.first();
        QCOMPARE(page.name, "Page1");
        QCOMPARE(QSizeF(page.paperWidth, page.paperHeight), QSizeF(210, 297));
        QCOMPARE(page.paperSize, 9);
        QCOMPARE(page.orientation, Orientation::Portrait);
        QCOMPARE(page.margins, QMarginsF(10, 20, 10, 10));
        QCOMPARE(page.font.name, "ＭＳ ゴシック");
        QCOMPARE(page.font.size, 14.25);
        QCOMPARE(page.font.charset, 128);
    }

    // Heights agree with the contents: 22 is the header rows 8 + 7 + 7, and 21 is three summary
    // rows of 7. Sides 15 is all four bits.
    void bands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<BandKind>("kind");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("sides");
        QTest::addColumn<QString>("dataset");
        QTest::newRow("title") << "ReportTitle1" << BandKind::ReportTitle << 8.0 << 0 << "";
        QTest::newRow("header") << "PageHeader1" << BandKind::PageHeader << 22.0 << 0 << "";
        QTest::newRow("data") << "MasterData1" << BandKind::MasterData << 7.0 << 0 << "frxDBDataset1";
        QTest::newRow("summary") << "ReportSummary1" << BandKind::ReportSummary << 21.0 << 15 << "";
    }

    void bands()
    {
        QFETCH(QString, name);
        const QList<Band> &bands = m_definition.pages.first().bands;
        QCOMPARE(bands.size(), 4);
        const auto band = std::find_if(bands.begin(), bands.end(), [&](const Band &b) { return b.name == name; });
        // Has to come before the checks below, which dereference the iterator.
        QVERIFY(band != bands.end());
        QTEST(band->kind, "kind");
        QVERIFY(near(band->rect.left(), 0) && near(band->rect.width(), 190));
        QFETCH(qreal, height);
        QVERIFY(near(band->rect.height(), height));
        QTEST(band->frame.sides.toInt(), "sides");
        // Width is checked only for a framed band, which among these rows is the summary.
        if (band->frame.sides)
            QVERIFY(near(band->frame.width, mmFromUnits(2)));
        QTEST(band->dataSetName, "dataset");
        for (const View &view : band->views)
            QCOMPARE(view.style.font.color, QColor(Qt::black));
    }

    // The template holds the listed objects and no others.
    void everyObjectListed()
    {
        // Looking up each expected object can't reveal an extra one, so the totals are compared
        // too: 73 memos and 16 lines make 89 views.
        int views = 0;
        for (const Band &band : m_definition.pages.first().bands)
            views += int(band.views.size());
        QCOMPARE(views, expectedMemos().size() + expectedLines().size());
    }

    // Each row carries just an index; memos() rebuilds the list and picks the entry at that
    // position.
    void memos_data()
    {
        QTest::addColumn<int>("index");
        const QList<Memo> memos = expectedMemos();
        for (int i = 0; i < memos.size(); ++i)
            QTest::newRow(qPrintable(memos.at(i).name)) << i;
    }

    void memos()
    {
        QFETCH(int, index);
        const Memo expected = expectedMemos().at(index);
        const View *view = findView(m_definition, expected.band, expected.name);
        QVERIFY(view);
        QCOMPARE(view->kind, ViewKind::Memo);
        const QRectF r = view->rect;
        // The message prints the actual rectangle, since the bare condition wouldn't show which
        // edge is off.
        QVERIFY2(near(r.left(), expected.rect.left()) && near(r.top(), expected.rect.top())
                     && near(r.width(), expected.rect.width()) && near(r.height(), expected.rect.height()),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height())));
        // Exact match, including the CR LF inside Memo4 and the spacing within the headings.
        QCOMPARE(view->text, expected.text);
        const Style &style = view->style;
        QCOMPARE(style.font.name, "ＭＳ ゴシック");
        QCOMPARE(style.font.size, expected.points);
        QCOMPARE(style.font.style.toInt(), 0);
        QCOMPARE(style.font.charset, 128);
        QCOMPARE(style.font.color, QColor(Qt::black));
        QCOMPARE(style.hAlign, expected.hAlign);
        QCOMPARE(style.vAlign, expected.vAlign);
        QVERIFY(style.wordWrap);
        QCOMPARE(style.frame.sides.toInt(), expected.sides);
        QCOMPARE(style.frame.width, mmFromUnits(expected.frameWidth));
        QCOMPARE(view->format, expected.format);
    }

    void lines_data()
    {
        QTest::addColumn<int>("index");
        const QList<Line> lines = expectedLines();
        for (int i = 0; i < lines.size(); ++i)
            QTest::newRow(qPrintable(lines.at(i).name)) << i;
    }

    void lines()
    {
        QFETCH(int, index);
        const Line expected = expectedLines().at(index);
        const View *view = findView(m_definition, expected.band, expected.name);
        QVERIFY(view);
        QCOMPARE(view->kind, ViewKind::Line);
        // A line is stored as a rectangle with zero width or height, so its opposite corners are
        // the end points: Line12 runs from (24, 0) to (24, 7).
        const QLineF line(view->rect.topLeft(), view->rect.bottomRight());
        QVERIFY(near(line.x1(), expected.line.x1()) && near(line.y1(), expected.line.y1()));
        QVERIFY(near(line.x2(), expected.line.x2()) && near(line.y2(), expected.line.y2()));
        QCOMPARE(view->style.frame.width, mmFromUnits(expected.width));
    }
};

QTEST_MAIN(TestBpprTemplate)
#include "tst_bpprtemplate.moc"
