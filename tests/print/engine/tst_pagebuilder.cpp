/*
 * Builds reports from the bppr template and from small inline ones, then checks the prepared pages
 * by item name, place and text. initTestCase reads the template once into m_bppr, which the later
 * tests share, and buildBppr joins it with rows under the dataset name the template uses. Most
 * tests build in one call; the later ones drive ReportBuilder or BuildingSource in slices to check
 * progress, reading on demand, limits, failure and abandoning. Positions are in millimetres from
 * the sheet's corner, margins included.
 */
#include <QTest>

#include "EngineTestSupport.h"
#include "TestPaths.h"
#include "print/engine/PageBuilder.h"
#include "print/engine/PageSource.h"
#include "print/engine/TemplateReader.h"

using namespace report;

namespace {

// The summary's aggregate cells of each line, in the order of the grid.
QStringList aggregateCells(int first)
{
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names.append(QStringLiteral("Memo%1").arg(first + i));
    return names;
}
const QStringList averageCells = aggregateCells(15);
const QStringList highestCells = aggregateCells(44);
const QStringList lowestCells = aggregateCells(29);

// Places are compared with a slack of 0.01 mm, because lengths converted from the template's units
// seldom come out as exact millimetres.
bool near(qreal a, qreal b)
{
    return qAbs(a - b) < 0.01;
}

// Rows read as the builder asks for them: it keeps the highest row asked
// for, and from failAt on the read fails.
class ReadingDataset : public Dataset
{
public:
    // The rows are held by reference and must outlive this object. A failAt of -1 means that
    // reading does not fail.
    ReadingDataset(const TableDataset &rows, int failAt = -1)
        : m_rows(rows),
          m_failAt(failAt)
    {
    }

    // Counting means reading to the end, so it is noted as a request for the row past the last
    // one. A builder that asked for the count up front would show up in asked, and would run into
    // the failure at once if failAt is set.
    int rowCount() const override
    {
        hasRow(m_rows.rowCount());
        return m_failAt >= 0 ? qMin(m_failAt, m_rows.rowCount()) : m_rows.rowCount();
    }
    bool hasField(const QString &field) const override { return m_rows.hasField(field); }
    QString value(int row, const QString &field) const override { return m_rows.value(row, field); }
    // False has two meanings, the end of the rows or a failed read, and error() tells them apart.
    // With 300 rows and failAt 150, row 149 is there and row 150 sets the error; without failAt,
    // row 300 returns false and leaves the error empty. Once set, the error stays.
    bool hasRow(int row) const override
    {
        asked = qMax(asked, row);
        if (m_failAt >= 0 && row >= m_failAt) {
            m_error = QStringLiteral("ディスクの読み込みに失敗しました");
            return false;
        }
        return row < m_rows.rowCount();
    }
    QString error() const override { return m_error; }

    // Mutable because the builder reads through const methods; -1 means that no row has been asked
    // for yet.
    mutable int asked = -1;

private:
    const TableDataset &m_rows;
    const int m_failAt;
    mutable QString m_error;
};

} // namespace

class TestPageBuilder : public QObject
{
    Q_OBJECT

private:
    // Callers often pass a temporary table that is gone before the report is looked at, so the
    // tests depend on the report holding its own texts and not pointing back into the rows.
    PreparedReport buildBppr(const TableDataset &rows)
    {
        return build(m_bppr, {{QStringLiteral("frxDBDataset1"), &rows}});
    }

    Definition m_bppr;

private slots:
    // If this fails, Qt Test runs none of the test slots, so they can count on m_bppr being
    // filled.
    void initTestCase()
    {
        const ReadResult read = readTemplateFile(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"));
        QVERIFY2(read.definition, qPrintable(read.error));
        m_bppr = *read.definition;
    }

    void noRowsPrintsTitleHeaderAndSummary()
    {
        const TableDataset none = records({});
        const PreparedReport report = buildBppr(none);
        QVERIFY(report.errors.isEmpty());
        QCOMPARE(report.pages.size(), 1);
        const PreparedPage &page = report.pages.first();
        QCOMPARE(page.layout.fullRect(QPageLayout::Millimeter).size(), QSizeF(210, 297));
        QVERIFY(itemsNamed(report, page, QStringLiteral("frxDBDataset1DT")).isEmpty());

        // Title at the top margin, the header below it, the summary next.
        const QList<std::pair<QString, QRectF>> places = {
            {QStringLiteral("Memo14"), QRectF(56, 20, 94, 8)},
            {QStringLiteral("Memo1"), QRectF(10, 28, 24, 8)},
            {QStringLiteral("Memo13"), QRectF(122, 43, 28, 7)},
            {QStringLiteral("ReportSummary1"), QRectF(10, 50, 190, 21)},
            {QStringLiteral("Memo15"), QRectF(34, 50, 12, 7)},
            {QStringLiteral("Memo43"), QRectF(160, 64, 40, 7)},
        };
        for (const auto &[name, rect] : places) {
            const auto found = itemsNamed(report, page, name);
            QVERIFY2(found.size() == 1, qPrintable(name));
            const QRectF actual = found.first()->rect();
            QVERIFY2(near(actual.left(), rect.left()) && near(actual.top(), rect.top())
                         && near(actual.width(), rect.width()) && near(actual.height(), rect.height()),
                     qPrintable(name));
        }
        // With nothing to aggregate the cells show 0, padded with a blank to two places, and do
        // not stay empty.
        for (const QString &name : averageCells + highestCells + lowestCells)
            QCOMPARE(textsOf(report, name), QStringList{QStringLiteral(" 0")});
        QCOMPARE(textsOf(report, QStringLiteral("Memo14")), QStringList{QStringLiteral("血圧記録")});
        QCOMPARE(textsOf(report, QStringLiteral("Memo41")), QStringList{QStringLiteral("--")});
        // The item must exist with an empty text; a missing item would give an empty list and
        // fail.
        QCOMPARE(textsOf(report, QStringLiteral("Memo58")), QStringList{QString()});
    }

    void aggregatesOfOneColumn_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("highest");
        QTest::addColumn<QString>("lowest");
        // Empty values count neither in the sum nor in the divisor: 250 / 2 is 125, while dividing
        // by all three rows would give 83.
        QTest::newRow("empty values skipped") << QStringList{"120", "", "130"} << "125"
                                              << "130"
                                              << "120";
        // The mean is 120.5. Rounding halves to the even neighbour would give 120, so this row
        // pins rounding upwards.
        QTest::newRow("half rounds up") << QStringList{"120", "121"} << "121"
                                        << "121"
                                        << "120";
        // The mean 5.5 becomes 6, and one-digit results get a leading blank in all three lines.
        QTest::newRow("single digit padded") << QStringList{"5", "6"} << " 6"
                                             << " 6"
                                             << " 5";
        QTest::newRow("all empty") << QStringList{"", ""} << " 0"
                                   << " 0"
                                   << " 0";
        QTest::newRow("one value") << QStringList{"", "72"} << "72"
                                   << "72"
                                   << "72";
    }

    void aggregatesOfOneColumn()
    {
        QFETCH(QStringList, values);
        QList<QHash<QString, QString>> rows;
        // KA1H is the same in every row and serves as a control: its average must stay 100
        // whatever the tested column holds.
        for (const QString &value : values)
            rows.append({{"DT", "2024/05/01"}, {"KY1L", value}, {"KA1H", "100"}});
        const PreparedReport report = buildBppr(records(rows));
        QVERIFY(report.errors.isEmpty());
        // The field's place in readingFields picks the matching cell in the three name lists.
        // Reading the result with value(0) turns a missing item into an empty string, so the
        // comparison fails instead of the access.
        const int column = int(readingFields.indexOf("KY1L"));
        QTEST(textsOf(report, averageCells.at(column)).value(0), "average");
        QTEST(textsOf(report, highestCells.at(column)).value(0), "highest");
        QTEST(textsOf(report, lowestCells.at(column)).value(0), "lowest");
        // The other columns are unaffected.
        QCOMPARE(textsOf(report, averageCells.first()), QStringList{"100"});
        // The rows hold no value for this column, which therefore acts like an empty one.
        QCOMPARE(textsOf(report, averageCells.at(1)), QStringList{" 0"});
    }

    // Every summary cell aggregates its own column, the morning 2nd pulse too.
    void everySummaryCellAggregatesItsColumn()
    {
        QHash<QString, QString> first{{"DT", "2024/05/01"}};
        QHash<QString, QString> second{{"DT", "2024/05/02"}};
        // The values differ from column to column, so a cell that aggregates its neighbour is
        // caught. For i = 3 the rows hold 63 and 83, giving an average of 73, a highest of 83 and
        // a lowest of 63.
        for (int i = 0; i < readingFields.size(); ++i) {
            first.insert(readingFields.at(i), QString::number(60 + i));
            second.insert(readingFields.at(i), QString::number(80 + i));
        }
        const PreparedReport report = buildBppr(records({first, second}));
        for (int i = 0; i < readingFields.size(); ++i) {
            QCOMPARE(textsOf(report, averageCells.at(i)), QStringList{QString::number(70 + i)});
            QCOMPARE(textsOf(report, highestCells.at(i)), QStringList{QString::number(80 + i)});
            QCOMPARE(textsOf(report, lowestCells.at(i)), QStringList{QString::number(60 + i)});
        }
    }

    // Each detail cell shows its own column's field, at its row's place.
    void detailCellsShowTheirFields()
    {
        QHash<QString, QString> row{{"DT", "2024/05/01"}, {"MEM", "memo"}, {"TG", "59.8"}};
        for (int i = 0; i < readingFields.size(); ++i)
            row.insert(readingFields.at(i), QString::number(100 + i));
        const PreparedReport report = buildBppr(records({row, row}));
        for (const QString &field : readingFields + QStringList{"TG", "MEM"})
            QCOMPARE(textsOf(report, "frxDBDataset1" + field), QStringList(2, row.value(field)));
        // A fixed number beside the loop: 107 is 100 + 7, so this also pins KY1L as entry 7 of
        // readingFields, which the loop alone would not notice if the list were reordered.
        QCOMPARE(textsOf(report, "frxDBDataset1KY1L"), QStringList(2, "107"));
        // Rows start at 50 mm on the first sheet and are 7 mm high, so the second one is at 57.
        const auto secondRow = itemsNamed(report, report.pages.first(), "frxDBDataset1KA1H").at(1);
        QVERIFY(near(secondRow->rect().top(), 57) && near(secondRow->rect().left(), 34));
    }

    void rowsInCursorOrderWithDatesAsMonthDay()
    {
        // The dates are deliberately out of order, so sorting would show. The middle one is no
        // date and has to pass through the month and day format unchanged.
        const PreparedReport report = buildBppr(records({
            {{"DT", "2024/05/03"}, {"KA1H", "130"}},
            {{"DT", "記入例"}, {"KA1H", "140"}},
            {{"DT", "2024/04/30"}, {"KA1H", "120"}},
        }));
        QVERIFY(report.errors.isEmpty());
        QCOMPARE(textsOf(report, "frxDBDataset1DT"), (QStringList{"05/03", "記入例", "04/30"}));
        QCOMPARE(textsOf(report, "frxDBDataset1KA1H"), (QStringList{"130", "140", "120"}));
        // The sample row counts in the summary like any other.
        QCOMPARE(textsOf(report, averageCells.first()), QStringList{"130"});
        QCOMPARE(textsOf(report, highestCells.first()), QStringList{"140"});
    }

    // Rows per sheet: 33 under the title and header, 35 under the header
    // alone (exactly down to the bottom margin); the summary needs 21 mm.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::addColumn<qreal>("summaryTop");
        QTest::newRow("no rows") << 0 << QList<int>{0} << 50.0;
        // The rows end at 50 + 30 * 7 = 260 and the summary at 281, still on the sheet. One more
        // row would push its end to 288, so in the next case it moves to a new sheet below the
        // header, at 42.
        QTest::newRow("summary fits") << 30 << QList<int>{30} << 260.0;
        QTest::newRow("summary moves on") << 31 << QList<int>{31, 0} << 42.0;
        QTest::newRow("first page full") << 33 << QList<int>{33, 0} << 42.0;
        // The single row on the second sheet takes 42 to 49, and the summary follows directly.
        QTest::newRow("one row over") << 34 << QList<int>{33, 1} << 49.0;
        QTest::newRow("second page exactly full") << 68 << QList<int>{33, 35, 0} << 42.0;
        QTest::newRow("three pages") << 69 << QList<int>{33, 35, 1} << 49.0;
    }

    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, rowsPerPage);
        QFETCH(qreal, summaryTop);
        QList<QHash<QString, QString>> data;
        for (int i = 0; i < rows; ++i)
            data.append({{"KA1H", QString::number(i)}});
        const PreparedReport report = buildBppr(records(data));
        QCOMPARE(report.pages.size(), rowsPerPage.size());
        // Gathers the printed values over all sheets. Comparing them with 0, 1, 2 and so on shows
        // that no row is lost, doubled or swapped at a break, which the counts per sheet alone
        // would not.
        QStringList shown;
        for (int p = 0; p < report.pages.size(); ++p) {
            const PreparedPage &page = report.pages.at(p);
            QCOMPARE(itemsNamed(report, page, "Memo14").size(), p == 0 ? 1 : 0);
            const auto header = itemsNamed(report, page, "Memo1");
            QCOMPARE(header.size(), 1);
            QVERIFY(near(header.first()->rect().top(), p == 0 ? 28 : 20));
            QCOMPARE(itemsNamed(report, page, "frxDBDataset1KA1H").size(), rowsPerPage.at(p));
            const auto summary = itemsNamed(report, page, "ReportSummary1");
            // The summary belongs on the last sheet only, even when that sheet holds no rows.
            QCOMPARE(summary.size(), p == report.pages.size() - 1 ? 1 : 0);
            if (!summary.isEmpty())
                QVERIFY2(near(summary.first()->rect().top(), summaryTop),
                         qPrintable(QString::number(summary.first()->rect().top())));
            for (const Item *item : itemsNamed(report, page, "frxDBDataset1KA1H")) {
                // 287 mm is the sheet's 297 less the bottom margin of 10, with the same slack of
                // 0.01 as near(). A full second sheet touches this edge, so a stricter comparison
                // could fail on rounding.
                QVERIFY(item->rect().bottom() <= 287.01);
                shown.append(page.textOf(*item).toString());
            }
        }
        QStringList expected;
        for (int i = 0; i < rows; ++i)
            expected.append(QString::number(i));
        QCOMPARE(shown, expected);
    }

    // The prepared page keeps the full text although the cell cannot show it, while the row stays
    // 7 mm high. If rows grew with their text, the fixed number of rows per sheet would no longer
    // hold.
    void longMemoDoesNotGrow()
    {
        const QString memo = QString(120, u'長');
        const PreparedReport report = buildBppr(records({{{"MEM", memo}}, {{"MEM", "next"}}}));
        const auto memos = itemsNamed(report, report.pages.first(), "frxDBDataset1MEM");
        QCOMPARE(report.pages.first().textOf(*memos.first()).toString(), memo);
        QVERIFY(near(memos.first()->rect().height(), 7));
        QVERIFY(near(memos.at(1)->rect().top(), memos.first()->rect().top() + 7));
    }

    void paper_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPageSize::PageSizeId>("id");
        QTest::newRow("A4 portrait") << R"(PaperWidth="210" PaperHeight="297" PaperSize="9")" << QSizeF(210, 297)
                                     << QPageSize::A4;
        // Width and height are already those of the turned sheet, so the orientation must not swap
        // them a second time; the size is still recognised as A4.
        QTest::newRow("A4 landscape") << R"(PaperWidth="297" PaperHeight="210" PaperSize="9" Orientation="poLandscape")"
                                      << QSizeF(297, 210) << QPageSize::A4;
        QTest::newRow("custom") << R"(PaperWidth="100" PaperHeight="150" PaperSize="256")" << QSizeF(100, 150)
                                << QPageSize::Custom;
        // The measurements win over the paper code: the sheet is 100 x 150 mm and no longer counts
        // as A4.
        QTest::newRow("code and size disagree")
            << R"(PaperWidth="100" PaperHeight="150" PaperSize="9")" << QSizeF(100, 150) << QPageSize::Custom;
    }

    void paper()
    {
        QFETCH(QString, attributes);
        // A page without any bands still gives one sheet, which is all this test needs.
        const ReadResult read = readTemplate(reportTemplate({}, attributes));
        QVERIFY2(read.definition, qPrintable(read.error));
        const PreparedReport report = build(*read.definition, {});
        QCOMPARE(report.pages.size(), 1);
        const QPageLayout &layout = report.pages.first().layout;
        QTEST(layout.fullRect(QPageLayout::Millimeter).size(), "size");
        QTEST(layout.pageSize().id(), "id");
        // The layout carries no margins of its own. The builder has already put them into the item
        // positions, so margins here would shift everything twice.
        QCOMPARE(layout.margins(), QMarginsF());
    }

    // Expressions of any letter case, inside longer text, over the data
    // band's rows; fields outside the data band show its last row.
    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field in summary") << R"(last [ds."B"])"
                                          << "last z";
        QTest::newRow("sum with band in text") << R"(Total: [SUM(<ds."A">,MasterData1)] kg)"
                                               << "Total: 7 kg";
        QTest::newRow("lower case") << R"([sum(<ds."A">)])"
                                    << "7";
        // The three values present give 7 / 3, and without a display format the result is not
        // rounded to a whole number.
        QTest::newRow("average") << R"([Avg(<ds."A">)])"
                                 << "2.33333333333333";
        QTest::newRow("min and max") << R"([MIN(<ds."A">)]..[max(<ds."A">)])"
                                     << "1..4";
        // Counting the band gives its 4 rows, while counting field A gives 3, because its empty
        // value is skipped.
        QTest::newRow("count rows") << "[COUNT(MasterData1)] rows"
                                    << "4 rows";
        QTest::newRow("count values") << R"([Count(<ds."A">)])"
                                      << "3";
        QTest::newRow("angle field") << R"([<ds."B">])"
                                     << "z";
        QTest::newRow("unquoted field") << "[ds.B]"
                                        << "z";
        QTest::newRow("line break") << "a\r\nb"
                                    << "a\r\nb";
    }

    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Line breaks go in as character references, since an XML reader turns plain ones inside
        // an attribute into blanks. They are replaced after the escaping; the other way round,
        // their & would be escaped too and the reference would arrive as text.
        const QString escaped = text.toHtmlEscaped().replace("\r", "&#13;").replace("\n", "&#10;");
        const QByteArray bytes = reportTemplate(
            QStringLiteral(R"(<TfrxMasterData Name="MasterData1" Height="20" Top="50" DataSetName="ds">)"
                           R"(<TfrxMemoView Name="Cell" Width="50" Height="20" Text="[ds.&quot;A&quot;]"/>)"
                           R"(</TfrxMasterData><TfrxReportSummary Name="Summary" Height="20" Top="100">)"
                           R"(<TfrxMemoView Name="Out" Width="300" Height="20" Text="%1"/></TfrxReportSummary>)")
                .arg(escaped));
        const ReadResult read = readTemplate(bytes);
        QVERIFY2(read.definition, qPrintable(read.error));
        const TableDataset ds({"A", "B"}, {{"1", "w"}, {"2", "x"}, {"", "y"}, {"4", "z"}});
        const PreparedReport report = build(*read.definition, {{"ds", &ds}});
        QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join('\n')));
        // The empty value of the third row still prints a cell, with empty text.
        QCOMPARE(textsOf(report, "Cell"), (QStringList{"1", "2", "", "4"}));
        QCOMPARE(textsOf(report, "Out"), QStringList{expected});
    }

    // Every error is gathered with its object's name; the pages are built
    // all the same, the failing expression showing nothing.
    void expressionErrorsGathered()
    {
        // The place in this list gives the memo its name, so entry 3 is checked on M3. Errors are
        // expected in the order of the objects, and the row in the message for M6 is counted from
        // 1.
        const QList<std::pair<QString, QString>> cells = {
            {R"([nosuch."A"])", "M0: 不明なデータセット \"nosuch\""},
            {R"([ds."NOPE"])", "M1: 不明なフィールド \"NOPE\""},
            {R"([Median(<ds."A">)])", "M2: 不明な関数 Median"},
            {R"(x [ds."A")", "M3: 括弧の対応がとれていません"},
            {R"([Avg(<ds."A">])", "M4: 括弧の対応がとれていません"},
            {R"([SUM(<ds."A">,NoBand)])", "M5: 不明なデータバンド NoBand"},
            {R"([Avg(<ds."B">)])", "M6: 1 行目のフィールド B の \"x\" は数値ではありません"},
            {R"([Pages])", "M7: 式を読めません"},
        };
        QString memos;
        for (int i = 0; i < cells.size(); ++i) {
            memos += QStringLiteral(R"(<TfrxMemoView Name="M%1" Width="50" Height="20" Text="%2"/>)")
                         .arg(i)
                         .arg(cells.at(i).first.toHtmlEscaped());
        }
        memos += R"(<TfrxMemoView Name="Bad" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%q" Text="1"/>)";
        memos += R"(<TfrxMemoView Name="Good" Text="ok [ds.&quot;A&quot;]"/>)";
        const ReadResult read =
            readTemplate(reportTemplate(R"(<TfrxMasterData Name="MasterData1" Height="20" DataSetName="ds"/>)"
                                        R"(<TfrxReportSummary Name="Summary" Height="20" Top="100">)"
                                        + memos + "</TfrxReportSummary>"));
        QVERIFY2(read.definition, qPrintable(read.error));
        const TableDataset ds({"A", "B"}, {{"1", "x"}, {"2", "y"}});
        const PreparedReport report = build(*read.definition, {{"ds", &ds}});
        // One error for each listed cell and one for the display format of Bad, which comes last
        // because that memo follows them.
        QCOMPARE(report.errors.size(), cells.size() + 1);
        for (int i = 0; i < cells.size(); ++i) {
            QVERIFY2(report.errors.at(i).startsWith(cells.at(i).second), qPrintable(report.errors.at(i)));
            // The fallback "?" tells a missing item from one with empty text. M3 must be empty as
            // well, so the plain x before its broken expression is dropped with it.
            QCOMPARE(textsOf(report, QStringLiteral("M%1").arg(i)).value(0, "?"), QString());
        }
        QVERIFY(report.errors.last().startsWith("Bad: 数値の表示形式を読めません \"%q\""));
        QCOMPARE(report.pages.size(), 1);
        QCOMPARE(textsOf(report, "Good"), QStringList{"ok 2"});
    }

    // Built a slice at a time, the pages come out as built at once, and a
    // page once counted as done does not change.
    void buildsInSlices()
    {
        QList<QHash<QString, QString>> data;
        for (int i = 0; i < 200; ++i)
            data.append({{"MEM", QString::number(i)}});
        const TableDataset rows = records(data);
        const PreparedReport whole = buildBppr(rows);

        ReportBuilder builder(m_bppr, {{QStringLiteral("frxDBDataset1"), &rows}});
        int slices = 0;
        int done = 0;
        // The deadline has already passed, so a call does the least it can. It must still move the
        // build forward, or this loop would not end.
        while (builder.buildUntil(QDeadlineTimer(0))) {
            ++slices;
            QVERIFY(builder.pagesDone() >= done);
            // While building goes on, the last page is still being filled and must not be counted
            // as done.
            QVERIFY(builder.pagesDone() < builder.report().pages.size());
            done = builder.pagesDone();
        }
        // 200 rows fill six sheets (33, four times 35, then 27), enough for the build to stop in
        // between. One slice doing everything would make the loop above prove nothing.
        QVERIFY(slices > 1);
        QVERIFY(builder.finished() && !builder.stopped());
        QCOMPARE(builder.pagesDone(), whole.pages.size());
        QCOMPARE(textsOf(builder.report(), "frxDBDataset1MEM"), textsOf(whole, "frxDBDataset1MEM"));
        QCOMPARE(textsOf(builder.report(), "Memo15"), textsOf(whole, "Memo15"));
    }

    // The first page asks for its own rows only; the whole report is the
    // same as from rows all held at once.
    void rowsAreAskedForAsThePagesReachThem()
    {
        QList<QHash<QString, QString>> data;
        for (int i = 0; i < 300; ++i)
            data.append({{"KA1H", QString::number(100 + i % 50)}, {"MEM", QString::number(i)}});
        const TableDataset rows = records(data);
        const PreparedReport whole = buildBppr(rows);
        const ReadingDataset reading(rows);

        BuildingSource source(m_bppr, {{QStringLiteral("frxDBDataset1"), &reading}});
        // Stops as soon as a page is ready. That page holds 33 rows, so a bound of 100 leaves room
        // for reading ahead but not for asking for all 300, nor for a call to rowCount(), which
        // would set asked to 300.
        while (source.pageCount() == 0)
            source.buildMore(QDeadlineTimer(0));
        QVERIFY2(reading.asked < 100, qPrintable(QString::number(reading.asked)));
        source.buildMore(QDeadlineTimer::Forever);
        QVERIFY(source.whole());
        QCOMPARE(textsOf(source.report(), "frxDBDataset1MEM"), textsOf(whole, "frxDBDataset1MEM"));
        QCOMPARE(textsOf(source.report(), "Memo15"), textsOf(whole, "Memo15"));
    }

    // Rows that could not be read end the build: its pages would look whole.
    void stopsWhereTheRowsCannotBeRead()
    {
        const TableDataset rows = records(QList<QHash<QString, QString>>(300, {{"MEM", "x"}}));
        // Rows 0 to 149 can be read, so several sheets are done before the failure.
        const ReadingDataset failing(rows, 150);
        BuildingSource source(m_bppr, {{QStringLiteral("frxDBDataset1"), &failing}});
        source.buildMore(QDeadlineTimer::Forever);
        QCOMPARE(source.state(), PageSource::State::Stopped);
        QVERIFY(!source.whole());
        QVERIFY2(source.stopMessage().contains(QStringLiteral("記録を読み込めなかったため")),
                 qPrintable(source.stopMessage()));
        QVERIFY(source.stopMessage().contains(QStringLiteral("ディスクの読み込みに失敗しました")));
        // The summary must be missing altogether: an average over the first 150 of 300 rows would
        // look like a valid one.
        QVERIFY(textsOf(source.report(), "Memo15").isEmpty());
    }

    // Past a limit the build stops with the pages so far and says which.
    void stopsAtTheLimit_data()
    {
        QTest::addColumn<qsizetype>("items");
        QTest::addColumn<qsizetype>("characters");
        QTest::addColumn<QString>("named");

        // In each case the other limit is far out of reach, so the message can only name the one
        // being tested. A row brings 3 + 6 = 9 characters, so 1000 rows pass the 3000 well before
        // the end.
        QTest::newRow("placed items") << qsizetype(2000) << qsizetype(1'000'000) << "2,000 個の部品";
        QTest::newRow("characters") << qsizetype(1'000'000) << qsizetype(3000) << "3,000 文字";
    }

    void stopsAtTheLimit()
    {
        QFETCH(qsizetype, items);
        QFETCH(qsizetype, characters);
        QFETCH(QString, named);
        QList<QHash<QString, QString>> data;
        for (int i = 0; i < 1000; ++i)
            data.append({{"KA1H", "120"}, {"MEM", "散歩をした日"}});
        const TableDataset rows = records(data);
        BuildingSource source(m_bppr, {{QStringLiteral("frxDBDataset1"), &rows}}, BuildLimits{items, characters});
        source.buildMore(QDeadlineTimer::Forever);
        QCOMPARE(source.state(), PageSource::State::Stopped);
        QVERIFY(!source.whole());
        QVERIFY2(source.stopMessage().contains(named), qPrintable(source.stopMessage()));
        QVERIFY(source.pageCount() >= 1);
        // All 1000 rows would need 29 sheets: 33 on the first, 945 on the next 27 and 22 on the
        // last.
        QVERIFY(source.pageCount() < buildBppr(rows).pages.size());
        qsizetype held = 0;
        qsizetype text = 0;
        for (const PreparedPage &page : source.report().pages) {
            held += page.items.size();
            text += page.text.size();
        }
        // The build may go past a limit by a little before it stops; the test allows 100.
        QVERIFY(held <= items + 100 && text <= characters + 100);
    }

    // Let go while building: the pages are freed and nothing more is built.
    void abandonedBuildFreesItsPages()
    {
        const TableDataset rows = records(QList<QHash<QString, QString>>(500, {{"MEM", "x"}}));
        BuildingSource source(m_bppr, {{QStringLiteral("frxDBDataset1"), &rows}});
        // A single slice with an expired deadline leaves the 500 rows unfinished, so there is
        // something to abandon.
        source.buildMore(QDeadlineTimer(0));
        QCOMPARE(source.state(), PageSource::State::Building);
        source.abandon();
        QCOMPARE(source.pageCount(), 0);
        QVERIFY(source.report().pages.isEmpty());
        QVERIFY(!source.whole());
        // Even without a deadline this call must return at once and leave the source empty.
        source.buildMore(QDeadlineTimer::Forever);
        QCOMPARE(source.pageCount(), 0);
    }

    void unknownDatasetOfDataBand()
    {
        // The template reads without complaint; the unknown name comes to light only in the build,
        // which reports it once and still gives a sheet.
        const ReadResult read =
            readTemplate(reportTemplate(R"(<TfrxMasterData Name="MasterData1" Height="20" DataSetName="gone"/>)"));
        QVERIFY2(read.definition, qPrintable(read.error));
        const PreparedReport report = build(*read.definition, {});
        QCOMPARE(report.errors, QStringList{"MasterData1: 不明なデータセット \"gone\""});
        QCOMPARE(report.pages.size(), 1);
    }
};

QTEST_MAIN(TestPageBuilder)
#include "tst_pagebuilder.moc"
