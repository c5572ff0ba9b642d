#include "doctor/DoctorFigures.h"
#include "doctor/SummaryPrint.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A stored row: the date, then the figures' columns, "NAME=value" words
// set and the others empty.
QStringList row(const QDate &date, const QString &columns)
{
    QStringList cells{date.toString(u"yyyy/MM/dd"_s)};
    for (int i = 0; i < DoctorFigures::columns().size(); ++i)
        cells << QString();
    for (const QString &word : columns.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = word.indexOf(u'=');
        cells[DoctorFigures::columns().indexOf(word.left(eq)) + 1] = word.mid(eq + 1);
    }
    return cells;
}

QStringList row(const QDate &date, const QString &ka1h, const QString &ka1l)
{
    return row(date, QStringLiteral("KA1H=%1 KA1L=%2").arg(ka1h, ka1l));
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

// The points of the chart's line by its name (a kind, a reference line).
QList<QPointF> namedLine(const report::PreparedReport &built, const QString &name)
{
    const report::PreparedPage &page = built.pages.first();
    for (const report::Item &item : page.items) {
        if (item.kind == report::ItemKind::Polyline && built.nameOf(item) == name)
            return QList<QPointF>(page.pointsOf(item), page.pointsOf(item) + item.count);
    }
    return {};
}

// The box of the first text item that reads so.
QRectF textBox(const report::PreparedPage &page, const QString &text)
{
    for (const report::Item &item : page.items) {
        if (item.kind == report::ItemKind::Text && page.textOf(item) == text)
            return item.rect();
    }
    return QRectF();
}

// The texts wider than their boxes, as the report draws them: its face at
// the style's size in points, a point being 25.4 / 72 mm.
QStringList overflowing(const report::PreparedReport &built)
{
    constexpr int Pixels = 720;
    QStringList out;
    for (const report::PreparedPage &page : built.pages) {
        for (const report::Item &item : page.items) {
            if (item.kind != report::ItemKind::Text)
                continue;
            const report::ItemStyle &style = built.styleOf(item);
            QFont font(u"IPAGothic"_s);
            font.setPixelSize(Pixels);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setBold(style.font.style.testFlag(report::FontStyle::Bold));
            const QString text = page.textOf(item).toString();
            const qreal width = QFontMetricsF(font).horizontalAdvance(text) * style.font.size * 25.4 / 72 / Pixels;
            if (width > item.rect().width())
                out << QStringLiteral("%1: %2 > %3").arg(text).arg(width).arg(item.rect().width());
        }
    }
    return out;
}

} // namespace

class TestSummaryPrint : public QObject
{
    Q_OBJECT
private slots:
    void pagesFollowTheTableOfDays_data();
    void pagesFollowTheTableOfDays();
    void valuesAtTheThresholdAreBold();
    void noPeriodIsOnePageWithoutChart();
    void nameTargetAndMarks();
    void chartGeometry();
    void nameAndTargetAsSet_data();
    void nameAndTargetAsSet();
    void treatmentStartOnTheChart();
    void stretchColumnsSideBySide();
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
        QVERIFY(t.contains(
            u"診断の基準: 家庭血圧 135/85 mmHg 以上で高血圧（日本高血圧学会 高血圧治療ガイドライン2019）"_s));
        QVERIFY(t.contains(u"降圧目標: 125/75 mmHg 未満（この記録の設定。目標は医師の指示による）"_s));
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

// The name in the header, the target as set beside the threshold in the
// table, on the chart and in the footnote, the day's medication marks and
// the first day left out, marked but in the table and the chart.
void TestSummaryPrint::nameTargetAndMarks()
{
    const QDate first(2024, 4, 1);
    const QList<QStringList> rows = {
        row(first, u"KA1H=150 KA1L=90 FYA=○"_s),
        row(first.addDays(1), u"KA1H=131 KA1L=79 KY1H=120 KY1L=70 TG=61.5 FYA=○ FYY=×"_s),
        row(first.addDays(2), u"FYA=×"_s),
    };
    const DoctorFigures figures = DoctorFigures::compute(first, first.addDays(6), true, rows, HomeTarget{130, 80});
    const report::PreparedReport built = SummaryPrint::build(figures, false, Printed, u"山田 花子"_s);
    QCOMPARE(built.pages.size(), 1);
    const QStringList t = texts(built.pages.first());
    for (const QString &expected :
         {u"氏名 山田 花子"_s, u"目標 130/80 以上の日数"_s, u"朝または夕 1日"_s, u"135/85 以上の日数"_s, u"mmHg"_s,
          u"目標130"_s, u"目標80"_s, u"基準135"_s, u"基準85"_s, u"2024/4/1＊"_s, u"除いた初日"_s,
          u"降圧目標: 130/80 mmHg 未満（この記録の設定。目標は医師の指示による）"_s}) {
        QVERIFY2(t.contains(expected), qPrintable(expected));
    }
    // The table of days: the titles, the marks named as on the entry page
    // (服薬 over 朝 昼 夜), then each day's values, weight and marks, in
    // the order drawn.
    const qsizetype titles = t.indexOf(u"日付"_s);
    QCOMPARE(t.mid(titles, 12),
             (QStringList{u"日付"_s, u"朝 高"_s, u"朝 低"_s, u"朝 脈"_s, u"夕 高"_s, u"夕 低"_s, u"夕 脈"_s, u"体重"_s,
                          u"服薬"_s, u"朝"_s, u"昼"_s, u"夜"_s}));
    const qsizetype second = t.lastIndexOf(u"4/2"_s); // after the chart's date labels
    QVERIFY(second > 0);
    QCOMPARE(t.mid(second, 11),
             (QStringList{u"4/2"_s, u"131.0"_s, u"79.0"_s, QString(), u"120.0"_s, u"70.0"_s, QString(), u"61.5"_s,
                          u"○"_s, u"×"_s, u"4/3"_s}));
    QCOMPARE(t.mid(t.lastIndexOf(u"4/3"_s), 9).last(), u"×"_s);
}

// Higher values are drawn higher, later days further right: three
// mornings rising 120/80, 140/90, 160/100 against the 135 and 85 lines.
void TestSummaryPrint::chartGeometry()
{
    const QDate first(2024, 4, 1);
    const QList<QStringList> rows = {row(first, u"120"_s, u"80"_s), row(first.addDays(1), u"140"_s, u"90"_s),
                                     row(first.addDays(2), u"160"_s, u"100"_s)};
    const report::PreparedReport built =
        SummaryPrint::build(DoctorFigures::compute(first, first.addDays(2), false, rows), false, Printed);
    const QList<QPointF> systolic = namedLine(built, u"朝 収縮期"_s);
    const QList<QPointF> diastolic = namedLine(built, u"朝 拡張期"_s);
    QCOMPARE(systolic.size(), 3);
    QCOMPARE(diastolic.size(), 3);
    for (int d = 1; d < 3; ++d) {
        QVERIFY(systolic.at(d).x() > systolic.at(d - 1).x());
        QVERIFY(systolic.at(d).y() < systolic.at(d - 1).y());
        QVERIFY(diastolic.at(d).y() < diastolic.at(d - 1).y());
        QCOMPARE(diastolic.at(d).x(), systolic.at(d).x());
    }
    // Each value on its side of the threshold, the systolic above the
    // diastolic of the same day.
    const qreal at135 = namedLine(built, u"基準135"_s).value(0).y();
    const qreal at85 = namedLine(built, u"基準85"_s).value(0).y();
    QVERIFY(systolic.at(0).y() > at135 && at135 > systolic.at(1).y());
    QVERIFY(diastolic.at(0).y() > at85 && at85 > diastolic.at(1).y());
    QVERIFY(systolic.at(0).y() < diastolic.at(0).y());
    // The scale's numbers and the dates in the same order.
    const report::PreparedPage &page = built.pages.first();
    QVERIFY(textBox(page, u"160"_s).center().y() < textBox(page, u"140"_s).center().y());
    QVERIFY(textBox(page, u"2024/4/1"_s).center().x() < textBox(page, u"4/2"_s).center().x());
    QVERIFY(textBox(page, u"4/2"_s).center().x() < textBox(page, u"4/3"_s).center().x());
}

void TestSummaryPrint::nameAndTargetAsSet_data()
{
    QTest::addColumn<QString>("patient");
    QTest::addColumn<bool>("defaultTarget");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("nothing set") << QString() << true
                                 << QStringList{u"氏名 未設定"_s,
                                                u"降圧目標: 125/75 mmHg 未満（既定値。目標は医師の指示による）"_s};
    QTest::newRow("both set") << u"山田 花子"_s << false
                              << QStringList{u"氏名 山田 花子"_s,
                                             u"降圧目標: 125/75 mmHg 未満（この記録の設定。目標は医師の指示による）"_s};
}

void TestSummaryPrint::nameAndTargetAsSet()
{
    QFETCH(QString, patient);
    QFETCH(bool, defaultTarget);
    QFETCH(QStringList, texts);
    const QDate first(2024, 4, 1);
    const report::PreparedReport built =
        SummaryPrint::build(DoctorFigures::compute(first, first, false, {row(first, u"130"_s, u"80"_s)}), false,
                            Printed, patient, defaultTarget);
    const QStringList t = ::texts(built.pages.first());
    for (const QString &expected : texts)
        QVERIFY2(t.contains(expected), qPrintable(expected));
}

// A drug started on the third day: a line between the second and third
// day's points, with its date; the means before and from it in the table.
void TestSummaryPrint::treatmentStartOnTheChart()
{
    const QDate first(2024, 4, 1);
    const QList<QStringList> rows = {row(first, u"KA1H=150 KA1L=90"_s), row(first.addDays(1), u"KA1H=148 KA1L=90"_s),
                                     row(first.addDays(2), u"KA1H=140 KA1L=86 FYA=○"_s)};
    const report::PreparedReport built =
        SummaryPrint::build(DoctorFigures::compute(first, first.addDays(2), false, rows), false, Printed);
    const QList<QPointF> systolic = namedLine(built, u"朝 収縮期"_s);
    const QList<QPointF> start = namedLine(built, u"服薬開始"_s);
    QCOMPARE(start.size(), 2);
    QCOMPARE(start.at(0).x(), start.at(1).x());
    QVERIFY(systolic.at(1).x() < start.at(0).x() && start.at(0).x() < systolic.at(2).x());
    const QStringList t = texts(built.pages.first());
    // The period's mornings: 438 / 3 = 146.0 and 266 / 3 = 88.67.
    for (const QString &expected : {u"服薬開始 4/3"_s, u"期間 4/1〜4/3"_s, u"146.0/88.7"_s, u"開始前 4/1〜4/2"_s,
                                    u"149.0/90.0"_s, u"開始後 4/3〜4/3"_s, u"140.0/86.0"_s})
        QVERIFY2(t.contains(expected), qPrintable(expected));
}

// Four weeks with a drug from the eighth day and the first day left out,
// the pulse drawn: one page. The period, its last seven days and the days
// before and from the start in four columns under the figures and over
// the chart, each mean under its title, every text within its box and
// the page.
void TestSummaryPrint::stretchColumnsSideBySide()
{
    const QDate first(2024, 4, 1);
    QList<QStringList> rows;
    for (int d = 0; d < 28; ++d)
        rows << row(first.addDays(d),
                    d < 7 ? u"KA1H=150 KA1L=90 KY1H=140 KY1L=88 KY1M=70"_s
                          : u"KA1H=130 KA1L=80 KY1H=124 KY1L=76 KY1M=66 FYA=○"_s);
    const report::PreparedReport built = SummaryPrint::build(
        DoctorFigures::compute(first, first.addDays(27), true, rows), true, Printed, u"山田 花子"_s);
    QCOMPARE(built.pages.size(), 1);
    const report::PreparedPage &page = built.pages.first();
    // Mornings without the first day: (6 x 150 + 21 x 130) / 27 = 134.44
    // and (6 x 90 + 21 x 80) / 27 = 82.22; the first week's six days 150/90.
    const QStringList titles{u"期間 4/1〜4/28"_s, u"直近7日 4/22〜4/28"_s, u"開始前 4/1〜4/7"_s, u"開始後 4/8〜4/28"_s};
    const QStringList mornings{u"134.4/82.2"_s, u"130.0/80.0"_s, u"150.0/90.0"_s, u"130.0/80.0"_s};
    QRectF previous;
    for (qsizetype c = 0; c < titles.size(); ++c) {
        const QRectF title = textBox(page, titles.at(c));
        QVERIFY2(!title.isNull(), qPrintable(titles.at(c)));
        if (c > 0) {
            QCOMPARE(title.top(), previous.top());
            QVERIFY(title.left() >= previous.right());
        }
        previous = title;
    }
    // A mean may stand twice (直近7日 and 開始後): each column's is found
    // below its own title.
    auto below = [&page](const QString &text, const QRectF &title) {
        for (const report::Item &item : page.items) {
            if (item.kind == report::ItemKind::Text && page.textOf(item) == text && item.rect().top() > title.top()
                && item.rect().right() == title.right())
                return true;
        }
        return false;
    };
    for (qsizetype c = 0; c < titles.size(); ++c)
        QVERIFY2(below(mornings.at(c), textBox(page, titles.at(c))), qPrintable(mornings.at(c)));
    QVERIFY(textBox(page, u"収縮期 標準偏差（変動係数）"_s).bottom() <= previous.top());
    QVERIFY(textBox(page, u"夕 日数と回数"_s).bottom() <= textBox(page, u"mmHg"_s).top());
    const qreal bottom = page.layout.fullRect(QPageLayout::Millimeter).bottom();
    for (const report::Item &item : page.items) {
        if (item.kind == report::ItemKind::Text) {
            QVERIFY2(item.rect().left() >= 15 && item.rect().right() <= 195 && item.rect().bottom() <= bottom,
                     qPrintable(page.textOf(item).toString()));
        }
    }
    QCOMPARE(overflowing(built), QStringList());
}

QTEST_MAIN(TestSummaryPrint)
#include "tst_summaryprint.moc"
