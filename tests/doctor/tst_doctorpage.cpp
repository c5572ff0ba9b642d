#include "WindowHarness.h"

#include "RecordRows.h"
#include "Waits.h"
#include "app/TBPLGF.h"
#include "store/RecordList.h"

#include <QAbstractButton>
#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QXYSeries>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2024, 5, 10);
const QString Yellow = QColor(255, 255, 0).name();

// Four weeks up to today with known values: on the first day and every
// second day after it the morning readings 140/86 and 136/84 (a mean of
// 138/85, at the threshold), on the others 128/80 and 132/82 (130/81);
// every evening 120/76 pulse 66. A day before the period and the sample
// row must not count.
QStringList fourWeeks()
{
    QStringList rows{RecordRows::sample, WindowHarness::row(2, u"2024/04/12"_s, u"KA1H=200 KA1L=120"_s)};
    for (int i = 0; i < 28; ++i) {
        const QString date = QDate(2024, 4, 13).addDays(i).toString(u"yyyy/MM/dd"_s);
        const QString morning =
            i % 2 == 0 ? u"KA1H=140 KA1L=86 KA2H=136 KA2L=84"_s : u"KA1H=128 KA1L=80 KA2H=132 KA2L=82"_s;
        rows << WindowHarness::row(3 + i, date, morning + u" KY1H=120 KY1L=76 KY1M=66 FYA=○"_s);
    }
    return rows;
}

QTabWidget *tabs(WindowHarness &h)
{
    return qobject_cast<QTabWidget *>(h.widget("pc"));
}

void showDoctorPage(WindowHarness &h)
{
    tabs(h)->setCurrentWidget(h.widget("dts"));
    QCoreApplication::processEvents();
}

QStringList tableRow(WindowHarness &h, int row)
{
    auto *table = qobject_cast<QTableWidget *>(h.widget("pd2sumV"));
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(row, c) ? table->item(row, c)->text().remove(u'\n') : QString());
    return cells;
}

// The chart's view the module put into the page's chart box.
QChart *chart(WindowHarness &h)
{
    auto *view = h.widget("pd2chV")->findChild<QChartView *>();
    return view ? view->chart() : nullptr;
}

// The legend's visible entries, and the levels of the flat lines.
QStringList legend(WindowHarness &h)
{
    QStringList names;
    for (QLegendMarker *marker : chart(h)->legend()->markers()) {
        if (marker->isVisible())
            names << marker->label();
    }
    return names;
}

QList<double> flatLines(WindowHarness &h)
{
    QList<double> levels;
    for (QAbstractSeries *series : chart(h)->series()) {
        const QList<QPointF> points = static_cast<QXYSeries *>(series)->points();
        if (series->name().isEmpty() && points.size() == 2 && points.at(0).y() == points.at(1).y())
            levels << points.at(0).y();
    }
    return levels;
}

QStringList axisTitles(WindowHarness &h)
{
    QStringList titles;
    for (QAbstractAxis *axis : chart(h)->axes()) {
        if (!axis->titleText().isEmpty())
            titles << axis->titleText();
    }
    return titles;
}

// The labels beside the chart at the threshold's and the target's lines.
QStringList referenceLabels(WindowHarness &h)
{
    QStringList labels;
    for (QAbstractAxis *axis : chart(h)->axes(Qt::Vertical)) {
        if (auto *categories = qobject_cast<QCategoryAxis *>(axis))
            labels += categories->categoriesLabels();
    }
    return labels;
}

// The points of one kind, all its runs joined.
QList<QPointF> points(WindowHarness &h, const QString &name)
{
    QList<QPointF> out;
    for (QAbstractSeries *series : chart(h)->series()) {
        if (series->name() == name)
            out += static_cast<QXYSeries *>(series)->points();
    }
    return out;
}

} // namespace

class TestDoctorPage : public QObject
{
    Q_OBJECT
private slots:
    void fourWeeksShowTheHandFigures();
    void periodKeysAndReturn();
    void endBeforeStartHasNoPeriod();
    void firstDayAndPulseBoxes();
    void gapsAreNotZeros();
    void summaryPrintSavesThePageFigures();
    void nameAndTargetAreKeptInTheLog();
    void typedTargets_data();
    void typedTargets();
    void nameIsOneLine();
    void unreadableSettingsFallBack();
    void pageFitsWithFewDays();
    void accessKeyPrintsOnlyOnItsPage();
    void dateLabelsNeverOverlap_data();
    void dateLabelsNeverOverlap();
    void firstDayStarredAndStartMarked();
};

void TestDoctorPage::fourWeeksShowTheHandFigures()
{
    WindowHarness h(Today);
    h.seed(fourWeeks());
    h.start();
    const int listed = h.window().recordList().count();
    showDoctorPage(h);

    QCOMPARE(h.text("pd1dt1E"), u"2024/04/13"_s);
    QCOMPARE(h.text("pd1dt2E"), u"2024/05/10"_s);
    QCOMPARE(tableRow(h, 0), (QStringList{u"測定日数と回数"_s, u"28日 56回"_s, u"28日 28回"_s, QString()}));
    QCOMPARE(tableRow(h, 1), (QStringList{u"収縮期 平均"_s, u"134.0"_s, u"120.0"_s, u"127.0"_s}));
    QCOMPARE(tableRow(h, 2), (QStringList{u"拡張期 平均"_s, u"83.0"_s, u"76.0"_s, u"79.5"_s}));
    QCOMPARE(tableRow(h, 3), (QStringList{u"脈拍 平均"_s, u"－"_s, u"66.0"_s, u"－"_s}));
    QCOMPARE(tableRow(h, 4).mid(0, 2), (QStringList{u"朝−夕（平均の差）"_s, u"収縮期 +14.0 / 拡張期 +7.0"_s}));
    QCOMPARE(tableRow(h, 5),
             (QStringList{u"収縮期 日平均の最高/最低"_s, u"138.0 / 130.0"_s, u"120.0 / 120.0"_s, QString()}));
    QCOMPARE(tableRow(h, 8), (QStringList{u"目標 125/75 以上の日数"_s, u"28日"_s, u"28日"_s, u"朝または夕 28日"_s}));
    QCOMPARE(tableRow(h, 9), (QStringList{u"135/85 以上の日数"_s, u"14日"_s, u"0日"_s, u"朝または夕 14日"_s}));
    QCOMPARE(tableRow(h, 11).mid(0, 2), (QStringList{u"服薬 朝"_s, u"○ 28日 / × 0日 / 未記入 0日（期間 28日）"_s}));
    QCOMPARE(tableRow(h, 12).mid(0, 2), (QStringList{u"服薬 昼"_s, u"記録なし"_s}));
    // A text across the value columns is one cell.
    QCOMPARE(qobject_cast<QTableWidget *>(h.widget("pd2sumV"))->columnSpan(11, 1), 3);
    // The conclusion bold as on paper, then the other notes and how the
    // figures are made.
    QCOMPARE(h.text("pd2vrdL"), u"朝・夕とも平均は135/85未満です\n目標 125/75 未満: 朝 未達成 / 夕 未達成"_s);
    QVERIFY(h.label("pd2vrdL")->font().bold());
    QCOMPARE(h.text("pd2oorL"),
             u"測定 28日 84回: JSH（5日以上）満たす、ESH（3日以上・12回以上、1機会2回）満たす。1回だけの機会 28回\n"
             u"計算から除いた値 0 件（血圧・脈拍 20〜300、高と低の差 10〜150、体重 10〜300、記号は ○・×）\n"
             u"診断の基準: 家庭血圧 135/85 mmHg 以上で高血圧（日本高血圧学会 高血圧治療ガイドライン2019）\n"
             u"平均: 朝・夕それぞれ、各日の測定の平均（1回の日はその値）を日数で平均（同学会の定義）"_s);
    QVERIFY(!h.label("pd2oorL")->font().bold());
    // The means at or above the target are bold, the others not.
    auto *summary = qobject_cast<QTableWidget *>(h.widget("pd2sumV"));
    QVERIFY(summary->item(1, 1)->font().bold()); // 134.0
    QVERIFY(!summary->item(1, 2)->font().bold()); // 120.0
    QVERIFY(summary->item(2, 2)->font().bold()); // 76.0
    // The last seven days beside the period under their own titles: 5/4
    // to 5/10, three days of 138/85 and four of 130/81, 934 / 7 = 133.43
    // and 579 / 7 = 82.71; then the weeks under theirs.
    QCOMPARE(tableRow(h, 19), (QStringList{QString(), u"期間4/13〜5/10"_s, u"直近7日5/4〜5/10"_s, QString()}));
    QVERIFY(summary->item(19, 1)->font().bold());
    QCOMPARE(tableRow(h, 20), (QStringList{u"朝 平均"_s, u"134.0/83.0"_s, u"133.4/82.7"_s, QString()}));
    QCOMPARE(tableRow(h, 22), (QStringList{u"朝 日数と回数"_s, u"28日 56回"_s, u"7日 14回"_s, QString()}));
    QVERIFY(summary->item(20, 2)->font().bold());
    QCOMPARE(tableRow(h, 24), (QStringList{u"週ごとの平均"_s, u"朝"_s, u"夕"_s, QString()}));
    QCOMPARE(summary->rowCount(), 29);
    QCOMPARE(h.text("pd1nmE"), QString());
    QCOMPARE(h.text("pd1tgE"), u"125/75"_s);
    QCOMPARE(h.label("pd1setL")->text(), u"記録ファイルに設定がまだなく、既定値です"_s);

    QCOMPARE(legend(h), (QStringList{u"朝 収縮期"_s, u"朝 拡張期"_s, u"夕 収縮期"_s, u"夕 拡張期"_s}));
    QCOMPARE(flatLines(h), (QList<double>{135, 85, 125, 75}));
    QCOMPARE(axisTitles(h), QStringList{u"mmHg"_s});
    QCOMPARE(referenceLabels(h), (QStringList{u"基準85"_s, u"基準135"_s, u"目標75"_s, u"目標125"_s}));
    const QList<QPointF> morning = points(h, u"朝 収縮期"_s);
    QCOMPARE(morning.size(), 28);
    QCOMPARE(morning.first(), QPointF(0, 138));
    QCOMPARE(morning.at(1), QPointF(1, 130));
    QCOMPARE(points(h, u"夕 拡張期"_s).last(), QPointF(27, 76));

    // The page read its own rows: the record list and the print page's
    // range are as they were.
    QCOMPARE(h.window().recordList().count(), listed);
    QCOMPARE(h.storedRows().size(), fourWeeks().size());
}

void TestDoctorPage::periodKeysAndReturn()
{
    WindowHarness h(Today);
    h.seed(fourWeeks());
    h.start();
    showDoctorPage(h);
    h.focus("pd1dt1E");
    QCOMPARE(h.text("a0P"), u"↑↓キーで日付が変わります"_s);
    QCOMPARE(h.edit("pd1dt1E")->palette().color(QPalette::Base).name(), Yellow);

    // Steps change the text only; Return applies and moves on.
    h.key("pd1dt1E", Qt::Key_Down);
    QCOMPARE(h.text("pd1dt1E"), u"2024/04/14"_s);
    QCOMPARE(tableRow(h, 0).at(1), u"28日 56回"_s);
    h.key("pd1dt1E", Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(h.text("pd1dt1E"), u"2024/05/14"_s);
    h.key("pd1dt1E", Qt::Key_Up, Qt::ShiftModifier);
    h.key("pd1dt1E", Qt::Key_Return);
    QCOMPARE(tableRow(h, 0).at(1), u"27日 54回"_s);
    QCOMPARE(h.focusedName(), u"pd1dt2E"_s);
    QVERIFY(h.edit("pd1dt1E")->palette().color(QPalette::Base).name() != Yellow);

    h.key("pd1dt2E", Qt::Key_Up);
    h.key("pd1dt2E", Qt::Key_Return);
    QCOMPARE(tableRow(h, 0).at(1), u"26日 52回"_s);
    QCOMPARE(h.focusedName(), u"pd1skC"_s);
    // Only edit boxes write the hint line.
    QCOMPARE(h.text("a0P"), QString());

    // Return on a check box moves on without checking it; Escape moves back.
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.focusedName(), u"pd1plsC"_s);
    QVERIFY(!qobject_cast<QCheckBox *>(h.widget("pd1skC"))->isChecked());
    for (const char *back : {"pd1skC", "pd1dt2E", "pd1dt1E", "pc"}) {
        h.keyToFocused(Qt::Key_Escape);
        QCOMPARE(h.focusedName(), QString::fromLatin1(back));
    }
    for (const char *from : {"pd2sumV", "pd2chV", "pd1prtB"}) {
        h.focus(from);
        h.keyToFocused(Qt::Key_Escape);
        QVERIFY2(h.focusedName() != QString::fromLatin1(from), from);
    }
    QCOMPARE(h.modals().count(), 0);
    QCOMPARE(h.storedRows(), fourWeeks());
}

void TestDoctorPage::endBeforeStartHasNoPeriod()
{
    WindowHarness h(Today);
    h.seed(fourWeeks());
    h.start();
    showDoctorPage(h);
    h.type("pd1dt2E", u"2024/04/12"_s);
    h.key("pd1dt2E", Qt::Key_Return);
    QCOMPARE(tableRow(h, 0).at(0), u"期間がありません"_s);
    QCOMPARE(chart(h)->series().size(), 0);
    // A field that holds no date leaves no period either.
    h.type("pd1dt2E", u"2024/05/10'"_s);
    h.key("pd1dt2E", Qt::Key_Return);
    QCOMPARE(tableRow(h, 0).at(0), u"期間がありません"_s);
    h.type("pd1dt2E", u"2024/5/10"_s);
    h.key("pd1dt2E", Qt::Key_Return);
    QCOMPARE(tableRow(h, 0).at(1), u"28日 56回"_s);
    // As an input method types the period, read and shown as dates.
    h.type("pd1dt1E", u"２０２４・４・１３\u3000"_s);
    h.type("pd1dt2E", u"2024年5月10日"_s);
    h.key("pd1dt2E", Qt::Key_Return);
    QCOMPARE(tableRow(h, 0).at(1), u"28日 56回"_s);
    QCOMPARE(h.text("pd1dt1E"), u"2024/04/13"_s);
    QCOMPARE(h.text("pd1dt2E"), u"2024/05/10"_s);
    QCOMPARE(h.modals().count(), 0);
}

void TestDoctorPage::firstDayAndPulseBoxes()
{
    WindowHarness h(Today);
    h.seed(fourWeeks());
    h.start();
    showDoctorPage(h);
    h.focus("pd1skC");
    h.keyToFocused(Qt::Key_Space);
    // The first day (138/85) is left out: 13 high mornings of 27.
    QCOMPARE(tableRow(h, 0).at(1), u"27日 54回"_s);
    QCOMPARE(tableRow(h, 9).at(1), u"13日"_s);
    QCOMPARE(tableRow(h, 17).mid(0, 2), (QStringList{u"除いた初日"_s, u"2024/04/13（平均と日数に含めない）"_s}));
    QVERIFY(h.text("pd2oorL").contains(u"初日 2024/04/13 は表とグラフに示し（＊）、平均と日数には含めていません"_s));
    // Still on the chart, apart from the lines.
    QCOMPARE(points(h, u"朝 収縮期"_s).first(), QPointF(1, 130));
    QCOMPARE(points(h, u"除いた初日"_s), (QList<QPointF>{{0, 138}, {0, 85}, {0, 120}, {0, 76}}));
    QCoreApplication::processEvents();
    QVERIFY(legend(h).contains(u"除いた初日"_s));

    QVERIFY(!legend(h).contains(u"夕 脈拍"_s));
    h.focus("pd1plsC");
    h.keyToFocused(Qt::Key_Space);
    // The legend shows its new entries once laid out.
    QCoreApplication::processEvents();
    QVERIFY(legend(h).contains(u"夕 脈拍"_s));
    QVERIFY(!legend(h).contains(u"朝 脈拍"_s)); // no morning pulse was taken
    QCOMPARE(points(h, u"夕 脈拍"_s).size(), 27);
}

// A day without readings breaks the line: two runs, one legend entry; an
// implausible value is left out of the chart and counted.
void TestDoctorPage::gapsAreNotZeros()
{
    WindowHarness h(Today);
    h.seed({WindowHarness::row(1, u"2024/05/01"_s, u"KA1H=130 KA1L=80"_s),
            WindowHarness::row(2, u"2024/05/02"_s, u"KA1H=132 KA1L=82"_s),
            WindowHarness::row(3, u"2024/05/03"_s, u"FYA=○"_s),
            WindowHarness::row(4, u"2024/05/04"_s, u"KA1H=140138 KA1L=84"_s),
            WindowHarness::row(5, u"2024/05/10"_s, u"KA1H=128 KA1L=80"_s)});
    h.start();
    showDoctorPage(h);
    int runs = 0;
    for (QAbstractSeries *series : chart(h)->series())
        runs += series->name() == u"朝 収縮期"_s;
    QCOMPARE(runs, 2);
    QCOMPARE(points(h, u"朝 収縮期"_s), (QList<QPointF>{{18, 130}, {19, 132}, {27, 128}}));
    QCOMPARE(legend(h).count(u"朝 収縮期"_s), 1);
    // The low value beside 140138 goes with it: 5/4 has no morning.
    QVERIFY(h.text("pd2oorL").contains(
        u"計算から除いた値 1 件（血圧・脈拍 20〜300、高と低の差 10〜150、体重 10〜300、記号は ○・×）\n"
        u"  2024/05/04 朝1回目 高 の値 140138 は 20〜300 の範囲外です（朝1回目 低 84 も除きました）"_s));
    QCOMPARE(tableRow(h, 0).at(1), u"3日 3回"_s);
}

// The summary printed from the page through its preview, saved as a PDF,
// as pdftotext lays it out; the file name offered in *offered.
QString printSummary(WindowHarness &h, QString *offered = nullptr)
{
    const QString pdf = h.dir().file(u"summary.pdf"_s);
    QFile::remove(pdf);
    h.modals().push([&](QWidget *modal) {
        ModalCatcher inner;
        inner.push([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            if (offered)
                *offered = files->selectedFiles().value(0);
            WindowHarness::chooseFile(files, pdf);
            static_cast<QDialog *>(files)->accept();
        });
        modal->findChild<QAction *>(u"savePdfAction"_s)->trigger();
        qobject_cast<QDialog *>(modal)->reject();
    });
    h.focus("pd1prtB");
    h.keyToFocused(Qt::Key_Return);
    if (!QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, Waits::Deadline))
        return QString();
    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The printed line that starts with the text, its blanks simplified.
QString printedLine(const QString &printed, const QString &start)
{
    for (const QString &l : printed.split(u'\n')) {
        if (l.simplified().startsWith(start))
            return l.simplified();
    }
    return QString();
}

// The preview, then the print dialog, as the report's run; the PDF saved
// from the preview carries the page's figures, the target with its day
// counts beside the threshold's, the day's medication marks, the period
// with its year and the page numbers.
void TestDoctorPage::summaryPrintSavesThePageFigures()
{
    WindowHarness h(Today);
    h.seed(fourWeeks());
    h.start();
    showDoctorPage(h);
    QString offered;
    const QString printed = printSummary(h, &offered);
    QCOMPARE(h.modals().texts(), (QStringList{u"ReportPreview"_s, u"QPrintDialog"_s}));
    QVERIFY2(offered.endsWith(u"/家庭血圧のまとめ_"_s + Today.toString(Qt::ISODate) + u".pdf"_s), qPrintable(offered));
    QCOMPARE(printed.count(u'\f'), 1); // one page
    for (const QString &expected :
         {u"家庭血圧のまとめ"_s, u"期間 2024/04/13 "_s, u" 2024/05/10（28日間）"_s, u"印刷日 2024/05/10"_s,
          u"計算から除いた値 0 件"_s, u"1 / 1"_s, u"mmHg"_s,
          u"診断の基準: 家庭血圧 135/85 mmHg 以上で高血圧（日本高血圧学会 高血圧治療ガイドライン2019）"_s,
          u"降圧目標: 125/75 mmHg 未満（既定値。目標は医師の指示による）"_s,
          u"平均: 朝・夕それぞれ、各日の測定の平均（1回の日はその値）を日数で平均（同学会の定義）"_s,
          u"朝・夕とも平均は135/85未満です"_s, u"目標 125/75 未満: 朝 未達成 / 夕 未達成"_s}) {
        QVERIFY2(printed.contains(expected), qPrintable(expected));
    }
    QVERIFY(printed.contains(u"氏名 未設定"_s));
    QCOMPARE(printedLine(printed, u"収縮期 平均"_s), u"収縮期 平均 134.0 120.0 127.0"_s);
    QCOMPARE(printedLine(printed, u"朝−夕"_s), u"朝−夕（平均の差） 収縮期 +14.0 / 拡張期 +7.0"_s);
    QCOMPARE(printedLine(printed, u"収縮期 日平均の最高/最低"_s),
             u"収縮期 日平均の最高/最低 138.0 / 130.0 120.0 / 120.0"_s);
    QCOMPARE(printedLine(printed, u"目標 125/75 以上の日数"_s), u"目標 125/75 以上の日数 28日 28日 朝または夕 28日"_s);
    QCOMPARE(printedLine(printed, u"135/85 以上の日数"_s), u"135/85 以上の日数 14日 0日 朝または夕 14日"_s);
    QCOMPARE(printedLine(printed, u"服薬 朝"_s), u"服薬 朝 ○ 28日 / × 0日 / 未記入 0日（期間 28日）"_s);
    QCOMPARE(printedLine(printed, u"服薬 昼"_s), u"服薬 昼 記録なし"_s);
    // The table of days, in two blocks side by side, each day with its marks.
    QCOMPARE(printedLine(printed, u"2024/4/13 138.0"_s),
             u"2024/4/13 138.0 85.0 120.0 76.0 66.0 ○ 4/28 130.0 81.0 120.0 76.0 66.0 ○"_s);
    QCOMPARE(printedLine(printed, u"4/27 "_s), u"4/27 138.0 85.0 120.0 76.0 66.0 ○"_s);
    QCOMPARE(h.storedRows(), fourWeeks());
}

// The name and the target on the page: Return applies and moves on, the
// stepper keys cycle the offered targets, leaving without Return keeps the
// stored value; a restarted program shows and prints them.
void TestDoctorPage::nameAndTargetAreKeptInTheLog()
{
    WindowHarness h(Today);
    h.seed(fourWeeks());
    h.start();
    showDoctorPage(h);
    h.focus("pd1plsC");
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.focusedName(), u"pd1nmE"_s);
    QCOMPARE(h.text("a0P"), u"まとめに印刷する氏名（40文字まで）。Enterで確定します"_s);
    h.typeToFocused(u"山田 花子"_s);
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.focusedName(), u"pd1tgE"_s);
    QCOMPARE(h.label("pd1setL")->text(), QString());

    for (const QString &stepped : {u"130/80"_s, u"135/85"_s, u"125/75"_s, u"130/80"_s}) {
        h.keyToFocused(Qt::Key_Down);
        QCOMPARE(h.text("pd1tgE"), stepped);
    }
    h.keyToFocused(Qt::Key_Up);
    h.keyToFocused(Qt::Key_Up);
    QCOMPARE(h.text("pd1tgE"), u"135/85"_s);
    // Stepped, not applied: Escape goes back and the stored target stays.
    h.keyToFocused(Qt::Key_Escape);
    QCOMPARE(h.focusedName(), u"pd1nmE"_s);
    QCOMPARE(h.text("pd1tgE"), u"125/75"_s);
    // Typed into the name and left without Return: the stored name stays.
    h.typeToFocused(u"太郎"_s);
    h.keyToFocused(Qt::Key_Escape);
    QCOMPARE(h.text("pd1nmE"), u"山田 花子"_s);

    h.focus("pd1tgE");
    h.keyToFocused(Qt::Key_Up);
    QCOMPARE(h.text("pd1tgE"), u"135/85"_s);
    h.keyToFocused(Qt::Key_Return);
    QCOMPARE(h.focusedName(), u"pd1prtB"_s);
    QCOMPARE(tableRow(h, 8), (QStringList{u"目標 135/85 以上の日数"_s, u"14日"_s, u"0日"_s, u"朝または夕 14日"_s}));
    QCOMPARE(h.modals().count(), 0);

    h.restart();
    showDoctorPage(h);
    QCOMPARE(h.text("pd1nmE"), u"山田 花子"_s);
    QCOMPARE(h.text("pd1tgE"), u"135/85"_s);
    QCOMPARE(h.label("pd1setL")->text(), QString());
    const QString printed = printSummary(h);
    QVERIFY(printed.contains(u"氏名 山田 花子"_s));
    QVERIFY(printed.contains(u"降圧目標: 135/85 mmHg 未満（この記録の設定。目標は医師の指示による）"_s));
    QCOMPARE(printedLine(printed, u"目標 135/85 以上の日数"_s), u"目標 135/85 以上の日数 14日 0日 朝または夕 14日"_s);
    QCOMPARE(h.storedRows(), fourWeeks());
}

// A typed target that is no target is refused with a message naming it;
// the stored target stays and the box keeps the text to be corrected.
void TestDoctorPage::typedTargets_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("reads"); // an accepted target as stored; empty: as typed
    QTest::newRow("two whole numbers") << u"128/78"_s << QString() << QString();
    QTest::newRow("as an input method types it") << u"１３０・８０\u3000"_s << QString() << u"130/80"_s;
    QTest::newRow("full-width solidus") << u"１３５／８５"_s << QString() << u"135/85"_s;
    QTest::newRow("diastolic not below systolic")
        << u"80/80"_s << u"目標 '80/80' は 収縮期を拡張期より大きくしてください。目標は 125/75 のままです。"_s
        << QString();
    QTest::newRow("outside the plausible range")
        << u"130/19"_s << u"目標 '130/19' の 19 は 20〜300 の範囲外です。目標は 125/75 のままです。"_s << QString();
    QTest::newRow("a pair no body has")
        << u"300/20"_s
        << u"目標 '300/20' の収縮期と拡張期の差 280 は 10〜150 の範囲外です。目標は 125/75 のままです。"_s << QString();
    QTest::newRow("not the form")
        << u"130"_s
        << u"目標 '130' は 収縮期/拡張期 の形の整数で入力してください（例 130/80）。目標は 125/75 のままです。"_s
        << QString();
    QTest::newRow("decimals")
        << u"130.5/80"_s
        << u"目標 '130.5/80' は 収縮期/拡張期 の形の整数で入力してください（例 130/80）。目標は 125/75 "
           u"のままです。"_s
        << QString();
}

void TestDoctorPage::typedTargets()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, reads);
    WindowHarness h(Today);
    h.start();
    showDoctorPage(h);
    h.type("pd1tgE", typed);
    h.key("pd1tgE", Qt::Key_Return);
    if (message.isEmpty()) {
        // Stored and shown in ASCII digits.
        const QString ascii = reads.isEmpty() ? typed : reads;
        QCOMPARE(h.modals().count(), 0);
        QCOMPARE(h.focusedName(), u"pd1prtB"_s);
        QCOMPARE(tableRow(h, 8).at(0), QStringLiteral("目標 %1 以上の日数").arg(ascii));
        h.restart();
        QCOMPARE(h.text("pd1tgE"), ascii);
        return;
    }
    QCOMPARE(h.modals().texts(), QStringList{message});
    QCOMPARE(h.focusedName(), u"pd1tgE"_s);
    QCOMPARE(h.text("pd1tgE"), typed);
    QCOMPARE(tableRow(h, 8).at(0), u"目標 125/75 以上の日数"_s);
    h.restart();
    QCOMPARE(h.text("pd1tgE"), u"125/75"_s);
}

// A name pasted with a line break stays one line, and is stored so.
void TestDoctorPage::nameIsOneLine()
{
    WindowHarness h(Today);
    h.start();
    showDoctorPage(h);
    h.focus("pd1nmE");
    h.edit("pd1nmE")->insert(u"山田\n花子\u0007"_s);
    h.keyToFocused(Qt::Key_Return);
    h.restart();
    QCOMPARE(h.text("pd1nmE"), u"山田 花子"_s);
    QCOMPARE(h.edit("pd1nmE")->maxLength(), 40);
}

// Settings that do not read: the defaults, said once beside them, no
// message box.
void TestDoctorPage::unreadableSettingsFallBack()
{
    WindowHarness h(Today);
    h.seed(fourWeeks());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"side"_s);
        db.setDatabaseName(h.dir().file(u"SQDB.DB"_s));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"insert into BPSET values ('NAME', '山田'), ('TARGET', '85/135')"_s));
    }
    QSqlDatabase::removeDatabase(u"side"_s);
    h.start();
    showDoctorPage(h);
    QCOMPARE(h.modals().count(), 0);
    QCOMPARE(h.text("pd1nmE"), u"山田"_s);
    QCOMPARE(h.text("pd1tgE"), u"125/75"_s);
    QCOMPARE(h.label("pd1setL")->text(), u"記録ファイルの設定を読めず、読めない値は既定値です"_s);
    QCOMPARE(tableRow(h, 8).at(0), u"目標 125/75 以上の日数"_s);
}

// The page fits the window: with few days the means carry "（5日未満）",
// and the table still shows every column, the notes every line.
void TestDoctorPage::pageFitsWithFewDays()
{
    WindowHarness h(Today);
    h.seed({WindowHarness::row(1, u"2024/05/09"_s, u"KA1H=140138 KA1L=80 KY1H=120 KY1L=70 KY1M=66 TG=60.5"_s),
            WindowHarness::row(2, u"2024/05/10"_s, u"KA1H=136 KA1L=86 KY1H=121 KY1L=71 KY1M=67 FYA=○"_s),
            WindowHarness::row(3, u"2024/05/10"_s, u"KA1H=150"_s)});
    h.start();
    showDoctorPage(h);
    QCOMPARE(tableRow(h, 1).at(3), u"128.3（5日未満）"_s);
    auto *table = qobject_cast<QTableWidget *>(h.widget("pd2sumV"));
    QTRY_VERIFY(table->isVisible());
    int width = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c);
    QVERIFY2(width <= table->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(width).arg(table->viewport()->width())));
    auto *notes = h.label("pd2oorL");
    QVERIFY(notes->text().contains(u"2024/05/10 は 2 件記録されています: 記録番号 2 を使い、3 は除きました"_s));
    QVERIFY(notes->height() >= notes->heightForWidth(notes->width()));
    QVERIFY(notes->geometry().bottom() <= h.widget("pd2P")->height());
}

void TestDoctorPage::accessKeyPrintsOnlyOnItsPage()
{
    WindowHarness h(Today);
    h.start();
    for (int page = 0; page < 3; ++page) {
        tabs(h)->setCurrentIndex(page);
        h.focus("pc");
        QTest::keyClick(&h.window(), Qt::Key_M, Qt::AltModifier);
        QVERIFY(Waits::pastAccessKeyClick());
        QCOMPARE(h.modals().count(), 0);
    }
    showDoctorPage(h);
    QTest::keyClick(&h.window(), Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().texts(), (QStringList{u"ReportPreview"_s, u"QPrintDialog"_s}),
                              Waits::Deadline);
}

void TestDoctorPage::dateLabelsNeverOverlap_data()
{
    QTest::addColumn<QString>("start");
    QTest::newRow("four weeks") << u"2024/4/13"_s;
    QTest::newRow("eight weeks, two years in the labels") << u"2023/12/1"_s;
    QTest::newRow("a year") << u"2023/5/11"_s;
}

// The chart's date labels, as wide as the chart's font draws them, each
// centred on its day, keep apart.
void TestDoctorPage::dateLabelsNeverOverlap()
{
    QFETCH(QString, start);
    WindowHarness h(Today);
    h.seed(fourWeeks());
    h.start();
    showDoctorPage(h);
    h.type("pd1dt1E", start);
    h.key("pd1dt1E", Qt::Key_Return);
    QCoreApplication::processEvents();
    QCategoryAxis *dates = nullptr;
    for (QAbstractAxis *axis : chart(h)->axes(Qt::Horizontal))
        dates = qobject_cast<QCategoryAxis *>(axis) ? qobject_cast<QCategoryAxis *>(axis) : dates;
    QVERIFY(dates);
    const QStringList labels = dates->categoriesLabels();
    QVERIFY(labels.size() >= 2);
    const QRectF plot = chart(h)->plotArea();
    QVERIFY(plot.width() > 0);
    const QFontMetricsF metrics(dates->labelsFont());
    auto centre = [&](const QString &label) {
        return plot.left() + (dates->endValue(label) - dates->min()) / (dates->max() - dates->min()) * plot.width();
    };
    for (qsizetype i = 1; i < labels.size(); ++i) {
        const qreal room = centre(labels.at(i)) - centre(labels.at(i - 1));
        const qreal needed =
            (metrics.horizontalAdvance(labels.at(i)) + metrics.horizontalAdvance(labels.at(i - 1))) / 2;
        QVERIFY2(
            room > needed,
            qPrintable(QStringLiteral("%1 %2: %3 < %4").arg(labels.at(i - 1), labels.at(i)).arg(room).arg(needed)));
    }
}

// The first day left out carries its ＊ on paper, whole; a drug started
// within the period is a named line on the chart.
void TestDoctorPage::firstDayStarredAndStartMarked()
{
    WindowHarness h(Today);
    QStringList rows = fourWeeks();
    for (int i = 2; i < 2 + 5; ++i)
        rows[i].replace(u"○"_s, QString());
    h.seed(rows);
    h.start();
    showDoctorPage(h);
    h.focus("pd1skC");
    h.keyToFocused(Qt::Key_Space);
    QCoreApplication::processEvents();
    QVERIFY(legend(h).contains(u"服薬開始 4/18"_s));
    // The stretches before and from the start beside the period's.
    auto *summary = qobject_cast<QTableWidget *>(h.widget("pd2sumV"));
    QCOMPARE(tableRow(h, 20),
             (QStringList{QString(), u"期間4/13〜5/10"_s, u"直近7日5/4〜5/10"_s, u"開始前4/13〜4/17"_s,
                          u"開始後4/18〜5/10"_s}));
    QCOMPARE(summary->columnCount(), 5);
    QCOMPARE(summary->columnSpan(12, 1), 4); // a text across the value columns
    const QList<QPointF> start = points(h, u"服薬開始 4/18"_s);
    QCOMPARE(start.size(), 2);
    QCOMPARE(start.at(0).x(), 4.5);
    const QString printed = printSummary(h);
    QVERIFY2(printed.contains(u"2024/4/13＊"_s), qPrintable(printed));
    QVERIFY(printed.contains(u"服薬開始 4/18"_s));
    QCOMPARE(printedLine(printed, u"服薬 朝"_s), u"服薬 朝 ○ 23日 / × 0日 / 未記入 0日 / 開始前 5日（期間 28日）"_s);
}

QTEST_MAIN(TestDoctorPage)
#include "tst_doctorpage.moc"
