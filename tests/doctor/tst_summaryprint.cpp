#include "doctor/DoctorFigures.h"
#include "doctor/SummaryPrint.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QStringList row(const QDate &date, const QString &ka1h, const QString &ka1l)
{
    QStringList cells{date.toString(u"yyyy/MM/dd"_s)};
    for (int i = 0; i < DoctorFigures::columns().size(); ++i)
        cells << QString();
    cells[1] = ka1h;
    cells[2] = ka1l;
    return cells;
}

QStringList texts(const report::PreparedPage &page)
{
    QStringList out;
    for (const report::Item &item : page.items) {
        if (item.kind == report::ItemKind::Text)
            out << page.textOf(item).toString();
    }
    return out;
}

const QDate Printed(2025, 1, 20);

} // namespace

class TestSummaryPrint : public QObject
{
    Q_OBJECT
private slots:
    void pagesFollowTheTableOfDays_data();
    void pagesFollowTheTableOfDays();
    void valuesAtTheThresholdAreBold();
    void noPeriodIsOnePageWithoutChart();
};

void TestSummaryPrint::pagesFollowTheTableOfDays_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("pages");
    // The chart's date labels: at most eight, a week apart for four weeks,
    // two weeks for a quarter, eight weeks for a year.
    QTest::addColumn<int>("labels");
    QTest::newRow("four weeks: one page") << 28 << 1 << 4;
    QTest::newRow("a quarter: two pages") << 91 << 2 << 7;
    QTest::newRow("a year: four pages") << 365 << 4 << 7;
}

void TestSummaryPrint::pagesFollowTheTableOfDays()
{
    QFETCH(int, days);
    QFETCH(int, pages);
    QFETCH(int, labels);
    const QDate first(2024, 12, 20);
    QList<QStringList> rows;
    for (int d = 0; d < days; ++d)
        rows << row(first.addDays(d), u"130"_s, u"80"_s);
    const DoctorFigures figures = DoctorFigures::compute(first, first.addDays(days - 1), false, rows);
    const report::PreparedReport built = SummaryPrint::build(figures, false, Printed);
    const QList<report::PreparedPage> &sheets = built.pages;
    QCOMPARE(sheets.size(), pages);
    int dayRows = 0;
    for (int n = 0; n < pages; ++n) {
        const QStringList t = texts(sheets.at(n));
        QVERIFY(t.contains(QStringLiteral("%1 / %2").arg(n + 1).arg(pages)));
        QVERIFY(t.contains(u"印刷日 2025/01/20"_s));
        QVERIFY(t.filter(u"2024/12/20 "_s).size() == 1); // the period with its year
        QVERIFY(t.contains(u"家庭血圧の基準 135/85 mmHg: 日本高血圧学会 高血圧治療ガイドライン2019"_s));
        // Each day's row starts with its date: the year where it changes.
        for (const QString &text : t) {
            static const QRegularExpression date(u"^(\\d{4}/)?\\d{1,2}/\\d{1,2}$"_s);
            dayRows += date.match(text).hasMatch();
        }
    }
    // The chart's date labels are dates too: only the first page has them.
    QCOMPARE(dayRows, days + labels);
    QVERIFY(texts(sheets.first()).contains(u"2024/12/20"_s));
}

void TestSummaryPrint::valuesAtTheThresholdAreBold()
{
    const QDate first(2024, 4, 1);
    const QList<QStringList> rows = {row(first, u"135"_s, u"84"_s), row(first.addDays(1), u"134"_s, u"85"_s)};
    const report::PreparedReport built =
        SummaryPrint::build(DoctorFigures::compute(first, first.addDays(1), false, rows), false, Printed);
    const report::PreparedPage &page = built.pages.first();
    QStringList bold, plain;
    for (const report::Item &item : page.items) {
        const QString text = page.textOf(item).toString();
        if (item.kind == report::ItemKind::Text
            && (text == u"135.0"_s || text == u"134.0"_s || text == u"84.0"_s || text == u"85.0"_s))
            (built.styleOf(item).font.style.testFlag(report::FontStyle::Bold) ? bold : plain) << text;
    }
    // The table of days: 135 and 85 bold, 134 and 84 not; the summary
    // table above it is never bold but for its titles.
    QVERIFY(bold.contains(u"135.0"_s));
    QVERIFY(bold.contains(u"85.0"_s));
    QCOMPARE(bold.size(), 2);
    QVERIFY(plain.contains(u"134.0"_s));
    QVERIFY(plain.contains(u"84.0"_s));
}

void TestSummaryPrint::noPeriodIsOnePageWithoutChart()
{
    const report::PreparedReport built =
        SummaryPrint::build(DoctorFigures::compute(QDate(2024, 4, 2), QDate(2024, 4, 1), false, {}), false, Printed);
    QCOMPARE(built.pages.size(), 1);
    const QStringList t = texts(built.pages.first());
    QVERIFY(t.contains(u"期間がありません"_s));
    QVERIFY(t.contains(u"1 / 1"_s));
    // Table lines only: no chart's polylines.
    for (const report::Item &item : built.pages.first().items)
        QVERIFY(item.kind != report::ItemKind::Polyline || item.count == 2);
    QCOMPARE(built.pages.first().layout.pageSize().id(), QPageSize::A4);
}

QTEST_GUILESS_MAIN(TestSummaryPrint)
#include "tst_summaryprint.moc"
