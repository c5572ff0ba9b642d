#include "WindowHarness.h"

#include "app/TBPLGF.h"
#include "store/RecordList.h"

#include <QAbstractButton>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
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
    QStringList rows{u"1|記入例|140|80|60||||||||||59.8|○|||○|||記入例"_s,
                     WindowHarness::row(2, u"2024/04/12"_s, u"KA1H=200 KA1L=120"_s)};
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
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells;
}

QChart *chart(WindowHarness &h)
{
    return qobject_cast<QChartView *>(h.widget("pd2chV"))->chart();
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
        const QList<QPointF> points = static_cast<QLineSeries *>(series)->points();
        if (series->name().isEmpty() && points.size() == 2 && points.at(0).y() == points.at(1).y())
            levels << points.at(0).y();
    }
    return levels;
}

// The points of one kind, all its runs joined.
QList<QPointF> points(WindowHarness &h, const QString &name)
{
    QList<QPointF> out;
    for (QAbstractSeries *series : chart(h)->series()) {
        if (series->name() == name)
            out += static_cast<QLineSeries *>(series)->points();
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
    void accessKeyPrintsOnlyOnItsPage();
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
    QCOMPARE(tableRow(h, 0), (QStringList{u"測定日数"_s, u"28日"_s, u"28日"_s, QString()}));
    QCOMPARE(tableRow(h, 1), (QStringList{u"収縮期 平均"_s, u"134.0"_s, u"120.0"_s, u"127.0"_s}));
    QCOMPARE(tableRow(h, 2), (QStringList{u"拡張期 平均"_s, u"83.0"_s, u"76.0"_s, u"79.5"_s}));
    QCOMPARE(tableRow(h, 3), (QStringList{u"脈拍 平均"_s, u"－"_s, u"66.0"_s, u"－"_s}));
    QCOMPARE(tableRow(h, 4), (QStringList{u"収縮期 最高"_s, u"138.0"_s, u"120.0"_s, QString()}));
    QCOMPARE(tableRow(h, 10), (QStringList{u"135/85以上の日数"_s, u"14日"_s, u"0日"_s, u"14日"_s}));
    QCOMPARE(tableRow(h, 12), (QStringList{u"服薬 朝"_s, u"28 / 28日"_s, QString(), QString()}));
    QCOMPARE(h.text("pd2oorL"), u"範囲外の値 0 件"_s);

    QCOMPARE(legend(h), (QStringList{u"朝 収縮期"_s, u"朝 拡張期"_s, u"夕 収縮期"_s, u"夕 拡張期"_s}));
    QCOMPARE(flatLines(h), (QList<double>{135, 85}));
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
    QCOMPARE(tableRow(h, 0).at(1), u"28日"_s);
    h.key("pd1dt1E", Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(h.text("pd1dt1E"), u"2024/05/14"_s);
    h.key("pd1dt1E", Qt::Key_Up, Qt::ShiftModifier);
    h.key("pd1dt1E", Qt::Key_Return);
    QCOMPARE(tableRow(h, 0).at(1), u"27日"_s);
    QCOMPARE(h.focusedName(), u"pd1dt2E"_s);
    QVERIFY(h.edit("pd1dt1E")->palette().color(QPalette::Base).name() != Yellow);

    h.key("pd1dt2E", Qt::Key_Up);
    h.key("pd1dt2E", Qt::Key_Return);
    QCOMPARE(tableRow(h, 0).at(1), u"26日"_s);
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
    QCOMPARE(tableRow(h, 0).at(1), u"28日"_s);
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
    QCOMPARE(tableRow(h, 0).at(1), u"27日"_s);
    QCOMPARE(tableRow(h, 10).at(1), u"13日"_s);
    QCOMPARE(tableRow(h, 18), (QStringList{u"除いた初日"_s, u"2024/04/13"_s, QString(), QString()}));
    QCOMPARE(points(h, u"朝 収縮期"_s).first(), QPointF(1, 130));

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
    QCOMPARE(h.text("pd2oorL"), u"範囲外の値 1 件"_s);
    QCOMPARE(tableRow(h, 0).at(1), u"4日"_s);
}

// The preview, then the print dialog, as the report's run; the PDF saved
// from the preview carries the page's figures, the period with its year
// and the page numbers.
void TestDoctorPage::summaryPrintSavesThePageFigures()
{
    WindowHarness h(Today);
    h.seed(fourWeeks());
    h.start();
    showDoctorPage(h);
    const QString pdf = h.dir().file(u"summary.pdf"_s);
    QString offered;
    h.modals().push([&](QWidget *modal) {
        ModalCatcher inner;
        inner.push([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            offered = files->selectedFiles().value(0);
            WindowHarness::chooseFile(files, pdf);
            static_cast<QDialog *>(files)->accept();
        });
        modal->findChild<QAction *>(u"savePdfAction"_s)->trigger();
        qobject_cast<QDialog *>(modal)->reject();
    });
    h.focus("pd1prtB");
    h.keyToFocused(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(h.modals().texts(), (QStringList{u"ReportPreview"_s, u"QPrintDialog"_s}));
    QVERIFY2(offered.endsWith(u"/家庭血圧のまとめ_"_s + Today.toString(Qt::ISODate) + u".pdf"_s), qPrintable(offered));

    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    QVERIFY(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QCOMPARE(printed.count(u'\f'), 1); // one page
    for (const QString &expected : {u"家庭血圧のまとめ"_s, u"期間 2024/04/13 "_s, u" 2024/05/10（28日間）"_s,
                                    u"印刷日 2024/05/10"_s, u"範囲外の値 0 件"_s, u"1 / 1"_s,
                                    u"家庭血圧の基準 135/85 mmHg: 日本高血圧学会 高血圧治療ガイドライン2019"_s}) {
        QVERIFY2(printed.contains(expected), qPrintable(expected));
    }
    const QStringList lines = printed.split(u'\n');
    auto line = [&lines](const QString &start) {
        for (const QString &l : lines) {
            if (l.simplified().startsWith(start))
                return l.simplified();
        }
        return QString();
    };
    QCOMPARE(line(u"収縮期 平均"_s), u"収縮期 平均 134.0 120.0 127.0"_s);
    QCOMPARE(line(u"135/85以上の日数"_s), u"135/85以上の日数 14日 0日 14日"_s);
    QCOMPARE(line(u"服薬 朝"_s), u"服薬 朝 28 / 28日"_s);
    // The table of days, in two blocks side by side.
    QCOMPARE(line(u"2024/4/13 138.0"_s), u"2024/4/13 138.0 85.0 120.0 76.0 66.0 5/1 138.0 85.0 120.0 76.0 66.0"_s);
    QCOMPARE(line(u"4/28 "_s), u"4/28 130.0 81.0 120.0 76.0 66.0"_s);
    QCOMPARE(h.storedRows(), fourWeeks());
}

void TestDoctorPage::accessKeyPrintsOnlyOnItsPage()
{
    WindowHarness h(Today);
    h.start();
    for (int page = 0; page < 3; ++page) {
        tabs(h)->setCurrentIndex(page);
        h.focus("pc");
        QTest::keyClick(&h.window(), Qt::Key_M, Qt::AltModifier);
        QTest::qWait(50);
        QCOMPARE(h.modals().count(), 0);
    }
    showDoctorPage(h);
    QTest::keyClick(&h.window(), Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE(h.modals().texts(), (QStringList{u"ReportPreview"_s, u"QPrintDialog"_s}));
}

QTEST_MAIN(TestDoctorPage)
#include "tst_doctorpage.moc"
