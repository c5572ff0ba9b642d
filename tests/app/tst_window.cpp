/*
 * Drives the main window as a person would, with typed text, keys and mouse clicks, and checks
 * what the widgets, the record list and the stored rows hold afterwards. Apart from the test of
 * the design layout, which builds a bare TBPLGF, the tests create their own WindowHarness, seed it
 * with rows where they need some, and only then start it. Message boxes are counted through the
 * harness, and colours are judged from grabbed pictures. Table-driven tests read their columns by
 * name from the matching _data slot.
 */
#include "WindowHarness.h"

#include "RecordRows.h"
#include "Waits.h"
#include "app/StartupNotices.h"
#include "app/TBPLGF.h"
#include "entry/EntryPage.h"
#include "store/RecordList.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// The main window: its controls and their places, the tab colours, the
// control cycles, the two grids over the one record list, access keys and
// Return on buttons. Today is 2024/05/10.
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs the slots in this order, takes a slot named like a test plus _data as that
    // test's table, and runs the test once per row. A new test needs its slot declared here. A
    // QFETCH must use the column's exact name and type.
    void captionSizeAndPages();
    void controls_data();
    void controls();
    void resizeGivesTheGridsTheHeight();
    void selectedTabIsRed();
    void tabCycles_data();
    void tabCycles();
    void escapeInTheGrids_data();
    void escapeInTheGrids();
    void gridTitles_data();
    void gridTitles();
    void yellowRowFollowsTheCurrentRecord();
    void emptyListHasNoCurrentRow();
    void aLongLogReachesItsOlderDays();
    void monitorDialogComesFromItsModule();
    void keysOnButtons_data();
    void keysOnButtons();
    void hintLineLeavesTheCloseButtonRoom_data();
    void hintLineLeavesTheCloseButtonRoom();
    void messageBoxesUseTheWindowFontAndIcon_data();
    void messageBoxesUseTheWindowFontAndIcon();
};

namespace {

// Gives four rows, not three: the sample, then records 2, 3 and 4 for 8, 9 and 10 May. A record's
// number is one more than its place in the list, so record 4 is threeDays().at(3) and grid row 3.
// The last row is today, which lets a start open on an existing record, and record 2 carries a
// first reading of 128 that a later save replaces.
QStringList threeDays()
{
    return {RecordRows::sample, WindowHarness::row(2, QStringLiteral("2024/05/08"), QStringLiteral("KA1H=128")),
            WindowHarness::row(3, QStringLiteral("2024/05/09")), WindowHarness::row(4, QStringLiteral("2024/05/10"))};
}

// The cast gives null if "pc" is not a tab widget. Page numbers in the tests are indexes into this
// widget: 0 entry, 1 CSV, 2 print, 3 graph.
QTabWidget *tabs(WindowHarness &h)
{
    return qobject_cast<QTabWidget *>(h.widget("pc"));
}

// Handles the events the switch has posted before returning, so that a caller can read geometry,
// grab a picture or send keys to a page that is already shown and laid out.
void showPage(WindowHarness &h, int page)
{
    tabs(h)->setCurrentIndex(page);
    QCoreApplication::processEvents();
}

// Dark and red pixels inside a rectangle of a picture: text drawn there in
// black or in red.
bool hasPixels(const QImage &image, const QRect &rect, bool red)
{
    // The bounds are inclusive because QRect::right() and bottom() name the last pixel: a
    // rectangle 720 wide at x 0 is read from 0 to 719. The rectangle must lie within the picture.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave a gap between the two colours. A smoothed glyph edge such as (255,
            // 128, 128) counts as neither, so the solid strokes decide, and no pixel can be both
            // red and dark.
            if (red ? c.red() > 200 && c.green() < 90 && c.blue() < 90
                    : c.red() < 90 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    }
    return false;
}

// The grid's painted background of a cell, away from its text.
QColor cellColour(QTableView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    // The cell has to be in view, or its rectangle would lie outside the grabbed picture. The grid
    // stays scrolled to this cell afterwards.
    grid->scrollTo(index);
    // The viewport is grabbed rather than the grid, since visualRect() is given in viewport
    // coordinates, without the headers and the frame.
    const QImage picture = grid->viewport()->grab().toImage();
    // Two pixels in from the corner is past the cell's edge but still short of its text.
    return picture.pixelColor(grid->visualRect(index).topLeft() + QPoint(2, 2));
}

// The rows painted yellow in a column other than the grid's current cell,
// which the selection colours.
QList<int> yellowRows(QTableView *grid)
{
    // Column 2 is sampled unless the current cell is in it, then column 3. After a click in column
    // 3, column 2 is read; with no current cell the column is -1 and column 2 is read as well.
    const int column = grid->currentIndex().column() == 2 ? 3 : 2;
    QList<int> rows;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (cellColour(grid, row, column) == QColor(255, 255, 0))
            rows << row;
    }
    // Rows come out in ascending order, so comparing with a list of one row proves both that this
    // row is yellow and that no other is. The walk leaves the grid scrolled to its last row.
    return rows;
}

} // namespace

void TestWindow::captionSizeAndPages()
{
    WindowHarness h;
    h.start();
    QCOMPARE(h.window().windowTitle(), QStringLiteral("BPLGF:血圧記録アプリです"));
    // This is the inner size, without the frame. Centred by itself it would start at (1280-902)/2
    // = 189 and (1024-633)/2 = 195; the position expected below is 8 further left and 24 further
    // up, which is the share kept for the frame.
    QCOMPARE(h.window().size(), QSize(902, 633));
    // Centred on the 1280x1024 screen, with room for a title bar and borders.
    QCOMPARE(h.window().frameGeometry().topLeft(), QPoint(181, 171));
    // Names and captions are parallel lists, indexed by page number.
    const QStringList names = {QStringLiteral("ats"), QStringLiteral("bts"), QStringLiteral("cts"),
                               QStringLiteral("dts")};
    const QStringList captions = {QStringLiteral("血圧記録"), QStringLiteral("CSVファイル書出"), QStringLiteral("印刷"),
                                  QStringLiteral("グラフ")};
    QCOMPARE(tabs(h)->count(), 4);
    for (int page = 0; page < 4; ++page) {
        QCOMPARE(tabs(h)->widget(page)->objectName(), names.at(page));
        QCOMPARE(tabs(h)->tabText(page), captions.at(page));
    }
    // The icons come once the day is painted: the close button's standard
    // glyph and the program's own icon.
    auto *close = qobject_cast<QAbstractButton *>(h.widget("a0bb"));
    const QImage glyph = h.window().style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(16).toImage();
    // Polls, because the icon is not there as soon as start() returns. Both pictures come from the
    // style at size 16, so they can be compared pixel by pixel.
    QTRY_COMPARE(close->icon().pixmap(16).toImage(), glyph);
    // Looked at once only, so it has to follow the wait above: by then the window's own icon has
    // been set too.
    QVERIFY(!h.window().windowIcon().isNull());
}

void TestWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text"); // design text; buttons with their "&"
    QTest::addColumn<QRect>("place"); // width -1: the parent's full width
    QTest::addColumn<int>("align"); // edit boxes only

    // The alignments are turned into plain numbers because the table's column is an int.
    const int right = int(Qt::AlignRight);
    const int centre = int(Qt::AlignHCenter);
    const int left = int(Qt::AlignLeft);
    // The control's name serves twice, as the tag of the test row and as the name to look up.
    // Controls other than edit boxes leave align at 0, which is never compared for them.
    auto row = [](const char *name, const char *parent, const QString &text, QRect place, int align = 0) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << text << place << align;
    };

    // The hint line starts where the pages end: 593 + 40 gives the window's inner height of 633.
    row("a0P", "centralwidget", QString(), QRect(0, 593, -1, 40));
    row("a0bb", "a0P", QStringLiteral("閉じる(&C)"), QRect(720, 8, 140, 25));
    // The pages scroll where the screen is too small for them.
    row("pc", "qt_scrollarea_viewport", QString(), QRect(0, 0, -1, 593));
    // The three parts of the entry page are stacked without gaps: 0 + 80 = 80, 80 + 336 = 416, and
    // 416 + 138 = 554, the page's full height. A change to one height has to be balanced in the
    // others.
    row("pa0101P", "ats", QString(), QRect(0, 0, -1, 80));
    row("pa0102P", "ats", QString(), QRect(0, 80, -1, 336));
    row("dgpa", "ats", QString(), QRect(0, 416, -1, 138));
    row("Label3", "pa0101P", QStringLiteral("日付"), QRect(24, 40, 48, 23));
    // A text equal to the control's own name is the design text of a control that start-up fills
    // later. It is what shows that the window under test has not been started.
    row("p01cntL", "pa0101P", QStringLiteral("p01cntL"), QRect(24, 4, 84, 23));
    row("p02ModL", "pa0101P", QStringLiteral("新規"), QRect(240, 16, 56, 27));
    row("Label5", "pa0101P", QStringLiteral("血圧を記録します"), QRect(328, 8, 192, 23));
    row("Label7", "pa0101P", QStringLiteral("リターンキーで前進エスケープキーで後退します"), QRect(328, 40, 528, 23));
    row("p01selL", "pa0101P", QStringLiteral("p01selL"), QRect(744, 8, 84, 23));
    row("p01dtE", "pa0101P", QStringLiteral("p01dtE"), QRect(88, 37, 134, 31), left);
    row("Label1", "pa0102P", QStringLiteral("血圧"), QRect(8, 8, 48, 23));
    row("ka1L", "pa0102P", QStringLiteral("朝1回目"), QRect(8, 48, 84, 23));
    row("ka2L", "pa0102P", QStringLiteral("朝2回目"), QRect(8, 88, 84, 23));
    row("ky1L", "pa0102P", QStringLiteral("夕1回目"), QRect(8, 138, 84, 23));
    row("ky2L", "pa0102P", QStringLiteral("夕2回目"), QRect(8, 176, 84, 23));
    row("Label6", "pa0102P", QStringLiteral("高     低    脈数"), QRect(128, 8, 204, 23));
    row("ka1sL", "pa0102P", QStringLiteral("/"), QRect(174, 48, 12, 23));
    row("ka2sL", "pa0102P", QStringLiteral("/"), QRect(174, 88, 12, 23));
    row("ky1sL", "pa0102P", QStringLiteral("/"), QRect(174, 138, 12, 23));
    row("ky2sL", "pa0102P", QStringLiteral("/"), QRect(174, 176, 12, 23));
    row("Label2", "pa0102P", QStringLiteral("体  重"), QRect(8, 224, 72, 23));
    row("sch00TL", "pa0102P", QStringLiteral("症状のチェック(↑↓キーで変わります)"), QRect(409, 8, 432, 23));
    row("sch01L", "pa0102P", QStringLiteral("足がむくんだ"), QRect(409, 48, 144, 23));
    row("sch02L", "pa0102P", QStringLiteral("息苦しさが悪化した"), QRect(408, 88, 216, 23));
    row("sch03L", "pa0102P", QStringLiteral("脈が急に速く(遅く)なった"), QRect(408, 138, 288, 23));
    row("fy01L", "pa0102P", QStringLiteral("服薬チェック"), QRect(409, 224, 144, 23));
    row("fy00L", "pa0102P", QStringLiteral("朝    昼    夜"), QRect(632, 192, 168, 23));
    row("Label4", "pa0102P", QStringLiteral("メモ"), QRect(8, 272, 48, 23));
    row("p201ka1hE", "pa0102P", QStringLiteral("p201ka1hE"), QRect(112, 45, 56, 31), right);
    row("p202ka1lE", "pa0102P", QStringLiteral("p202ka1lE"), QRect(192, 45, 56, 31), right);
    row("p203ka1mE", "pa0102P", QStringLiteral("p203ka1mE"), QRect(280, 45, 64, 31), right);
    row("p204ka2hE", "pa0102P", QStringLiteral("p204ka2hE"), QRect(112, 85, 56, 31), right);
    row("p205ka2lE", "pa0102P", QStringLiteral("p205ka2lE"), QRect(192, 85, 56, 31), right);
    row("p206ka2mE", "pa0102P", QStringLiteral("p206ka2mE"), QRect(280, 85, 64, 31), right);
    row("p207ky1hE", "pa0102P", QStringLiteral("p207ky1hE"), QRect(112, 135, 56, 31), right);
    row("p208ky1lE", "pa0102P", QStringLiteral("p208ky1lE"), QRect(192, 135, 56, 31), right);
    row("p209ky1mE", "pa0102P", QStringLiteral("p209ky1mE"), QRect(280, 135, 64, 31), right);
    row("p210ky2hE", "pa0102P", QStringLiteral("p210ky2hE"), QRect(112, 173, 56, 31), right);
    row("p211ky2lE", "pa0102P", QStringLiteral("p211ky2lE"), QRect(192, 173, 56, 31), right);
    row("p212ky2mE", "pa0102P", QStringLiteral("p212ky2mE"), QRect(280, 173, 64, 31), right);
    row("p213tgE", "pa0102P", QStringLiteral("p213tgE"), QRect(112, 221, 64, 31), right);
    row("p214sch01E", "pa0102P", QStringLiteral("p214sch01E"), QRect(768, 45, 56, 31), centre);
    row("p215sch02E", "pa0102P", QStringLiteral("p215sch02E"), QRect(768, 85, 56, 31), centre);
    row("p216sch03E", "pa0102P", QStringLiteral("p216sch03E"), QRect(768, 135, 56, 31), centre);
    row("p217fycAE", "pa0102P", QStringLiteral("p217fycAE"), QRect(616, 221, 56, 31), centre);
    row("p218fycHE", "pa0102P", QStringLiteral("p218fycHE"), QRect(688, 221, 56, 31), centre);
    row("p219fycYE", "pa0102P", QStringLiteral("p219fycYE"), QRect(760, 221, 56, 31), centre);
    row("p220memE", "pa0102P", QStringLiteral("p220memE"), QRect(72, 269, 816, 31), left);
    // The panel alone fills the page, so its height is the full 554.
    row("pb01P", "bts", QString(), QRect(0, 0, -1, 554));
    row("Label8", "pb01P", QStringLiteral("CSVファイルに書出します"), QRect(48, 32, 276, 23));
    row("Label9", "pb01P", QStringLiteral("BPLG.exeファイルのあるディレクトリ中の血圧\\CSVﾃﾞｨﾚｸﾄﾘ内に書出ます"),
        QRect(48, 72, 780, 23));
    row("Label10", "pb01P", QStringLiteral("   ﾃｰﾌﾞﾙ名   |  ﾃﾞｨﾚｸﾄﾘ  | ﾌｧｲﾙ名  |実際のﾃｰﾌﾞﾙ名(参考)"),
        QRect(24, 136, 660, 23));
    row("Label11", "pb01P", QStringLiteral("血圧記録ﾃｰﾌﾞﾙ| \\血圧\\CSV |血圧.CSV |IBPLG"), QRect(24, 176, 492, 23));
    row("p01b01B", "pb01P", QStringLiteral("書出(&A)"), QRect(560, 176, 100, 25));
    row("p01b02B", "pb01P", QStringLiteral("読込(&B)"), QRect(720, 176, 100, 25));
    // The print page adds up to the same 554: 100 for the panel above, 434 for the grid and 20 for
    // the strip below.
    row("pc1P", "cts", QString(), QRect(0, 0, -1, 100));
    row("dgpc", "cts", QString(), QRect(0, 100, -1, 434));
    row("pc2P", "cts", QString(), QRect(0, 534, -1, 20));
    row("Label12", "pc1P", QStringLiteral("印刷する範囲を指定してください(最後の日付がない場合は最終日まで選択)"),
        QRect(16, 8, 816, 23));
    row("Label13", "pc1P", QStringLiteral("日付"), QRect(16, 51, 48, 23));
    row("Label14", "pc1P", QStringLiteral("から"), QRect(216, 51, 48, 23));
    row("pc1dt1E", "pc1P", QStringLiteral("pc1dt1E"), QRect(80, 48, 128, 31), left);
    row("pc1dt2E", "pc1P", QStringLiteral("pc1dt2E"), QRect(272, 48, 128, 31), left);
    row("pc1prtB", "pc1P", QStringLiteral("印刷(&P)"), QRect(448, 51, 120, 25));
}

// The window as created, before any start-up: every control in its place
// with its design text; the last capital of a name tells its kind.
void TestWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(int, align);

    // Built without the harness, because starting would replace the design texts with the day's
    // values.
    TBPLGF window;
    window.show();
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pc"));
    QWidget *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    // A control on a page that is not selected counts as invisible, so its page is brought to the
    // front first. For a0P, a0bb and pc itself no page matches, and the first page stays.
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->widget(page)->isAncestorOf(control))
            pages->setCurrentIndex(page);
    }
    QCoreApplication::processEvents();

    // The direct parent matters because geometry() is relative to it: the same numbers under
    // another panel would be another place on the screen.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QVERIFY(control->isVisible());
    const QRect expected(place.topLeft(),
                         QSize(place.width() < 0 ? control->parentWidget()->width() : place.width(), place.height()));
    QCOMPARE(control->geometry(), expected);

    // The kind is read from the last letter of the name. The grids and the tab widget end in other
    // letters, so for them the checks stop at parent, visibility and place.
    switch (name.back().unicode()) {
    case u'E': {
        auto *edit = qobject_cast<QLineEdit *>(control);
        QVERIFY(edit);
        QCOMPARE(edit->text(), text);
        // The mask drops the vertical part of the alignment: a box set to right and vertically
        // centred compares equal to right alone.
        QCOMPARE(int(edit->alignment() & Qt::AlignHorizontal_Mask), align);
        break;
    }
    case u'L':
        QVERIFY(qobject_cast<QLabel *>(control));
        QCOMPARE(qobject_cast<QLabel *>(control)->text(), text);
        break;
    case u'B':
    // a0bb ends in a small b, yet it is a button like those with a capital.
    case u'b':
        QVERIFY(qobject_cast<QAbstractButton *>(control));
        QCOMPARE(qobject_cast<QAbstractButton *>(control)->text(), text);
        QVERIFY(control->isEnabled());
        break;
    case u'P':
        // a0P, the hint line, is the one panel with a caption.
        if (auto *label = qobject_cast<QLabel *>(control))
            QCOMPARE(label->text(), text);
        break;
    default:
        break;
    }
}

void TestWindow::resizeGivesTheGridsTheHeight()
{
    WindowHarness h;
    h.seed(threeDays());
    h.start();
    // The window grows from 902x633 to 1100x800, that is 198 wider and 167 higher.
    h.window().resize(1100, 800);
    QCoreApplication::processEvents();

    // The hint line keeps its height of 40 and stays at the bottom: 800 - 40 = 760.
    QCOMPARE(h.widget("a0P")->geometry(), QRect(0, 760, 1100, 40));
    const QRect close = h.widget("a0bb")->geometry();
    QCOMPARE(close.top(), 8);
    // The close button keeps its distance from the right edge, 902 - (720 + 140) = 42. The extra 1
    // is needed because right() is the last pixel inside the button, not the first one after it.
    QCOMPARE(h.widget("a0P")->width() - close.right() - 1, 42);
    QCOMPARE(h.widget("dgpa")->geometry().top(), 416);
    // All of the added height, 800 - 633 = 167, goes to the grid, while the panels above it stay
    // as designed.
    QCOMPARE(h.widget("dgpa")->height(), 138 + 167);
    QCOMPARE(h.widget("pa0102P")->geometry(), QRect(0, 80, h.widget("ats")->width(), 336));
    QCOMPARE(h.widget("p01dtE")->geometry(), QRect(88, 37, 134, 31));
    QCOMPARE(h.widget("p220memE")->geometry(), QRect(72, 269, 816, 31));

    // The print page is brought to the front before it is measured, so that its own layout has
    // taken up the new size.
    showPage(h, 2);
    QCOMPARE(h.widget("pc1P")->height(), 100);
    QCOMPARE(h.widget("dgpc")->height(), 434 + 167);
    QCOMPARE(h.widget("pc2P")->height(), 20);
    // The strip still ends on the page's last pixel row, which is height - 1, so the grid has left
    // no gap below it.
    QCOMPARE(h.widget("pc2P")->geometry().bottom(), h.widget("cts")->height() - 1);
    QCOMPARE(h.widget("pc1prtB")->geometry(), QRect(448, 51, 120, 25));
}

// After each page switch, by the arrow keys on the tab strip or by a
// click, the selected tab's caption is drawn red and the others black.
void TestWindow::selectedTabIsRed()
{
    WindowHarness h;
    h.start();
    QTabBar *bar = tabs(h)->tabBar();
    // A failed check inside this lambda leaves the lambda alone: the test is marked as failed, but
    // the steps after the call still run.
    auto check = [&](int selected) {
        QCOMPARE(tabs(h)->currentIndex(), selected);
        const QImage picture = bar->grab().toImage();
        for (int tab = 0; tab < bar->count(); ++tab) {
            // Three pixels are taken off each side to keep the tab's border and its neighbours'
            // edges out of the count.
            const QRect rect = bar->tabRect(tab).adjusted(3, 3, -3, -3);
            // Both colours are tested on each tab. Red on the selected tab would not be enough,
            // since its caption might also be drawn in black, or another caption might have stayed
            // red.
            QVERIFY2(hasPixels(picture, rect, true) == (tab == selected), qPrintable(bar->tabText(tab)));
            QVERIFY2(hasPixels(picture, rect, false) == (tab != selected), qPrintable(bar->tabText(tab)));
        }
    };
    check(0);
    // Escape in the date field moves the focus back to the tab widget, which must have it before
    // the arrow keys can switch pages.
    h.key("p01dtE", Qt::Key_Escape);
    QCOMPARE(h.focusedName(), QStringLiteral("pc"));
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_Left, 0}};
    for (const auto &[key, selected] : steps) {
        h.keyToFocused(key);
        check(selected);
    }
    // Goes to the tab bar directly, from page 0 to page 2, so a click has to recolour tabs that
    // are not neighbours.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    check(2);
}

void TestWindow::tabCycles_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("cycle");

    // The order is the order of the moves, and the last name leads back to the first. On the entry
    // page the grid stands between the date and the first reading.
    QStringList entry = {QStringLiteral("a0bb"), QStringLiteral("pc"), QStringLiteral("p01dtE"),
                         QStringLiteral("dgpa")};
    for (const char *field :
         {"p201ka1hE",  "p202ka1lE",  "p203ka1mE", "p204ka2hE", "p205ka2lE", "p206ka2mE", "p207ky1hE",
          "p208ky1lE",  "p209ky1mE",  "p210ky2hE", "p211ky2lE", "p212ky2mE", "p213tgE",   "p214sch01E",
          "p215sch02E", "p216sch03E", "p217fycAE", "p218fycHE", "p219fycYE", "p220memE"})
        entry << QString::fromLatin1(field);
    QTest::newRow("entry page") << 0 << entry;
    QTest::newRow("CSV page") << 1 << QStringList{"a0bb", "pc", "p01b01B", "p01b02B", "p01b03B"};
    QTest::newRow("print page") << 2 << QStringList{"a0bb", "pc", "pc1dt1E", "pc1dt2E", "pc1prtB", "dgpc"};
    QTest::newRow("doctor's page") << 3 << QStringList{"a0bb",   "pc",     "pd1dt1E", "pd1dt2E", "pd1skC", "pd1plsC",
                                                       "pd1nmE", "pd1tgE", "pd1prtB", "pd2chV",  "pd2sumV"};
}

// The moves that Return and Escape use walk the page's cycle both ways;
// Tab and Shift+Tab take the same steps, out of a grid too.
void TestWindow::tabCycles()
{
    QFETCH(int, page);
    QFETCH(QStringList, cycle);

    WindowHarness h;
    h.seed(threeDays());
    h.start();
    showPage(h, page);
    const int n = int(cycle.size());
    for (int i = 0; i < n; ++i) {
        const QString &from = cycle.at(i);
        // The remainder closes the circle: on the CSV page with 5 controls, the last one at i = 4
        // has (4 + 1) % 5 = 0, the close button, as its successor.
        const QString &next = cycle.at((i + 1) % n);
        // The focus is set by hand at each step, so a step does not depend on where the one before
        // it ended.
        h.focus(qPrintable(from));
        QCOMPARE(h.focusedName(), from);
        h.window().focusNext(h.focused());
        QCOMPARE(h.focusedName(), next);
        // Going back must land on the start again, which also readies the focus for the same step
        // by Tab.
        h.window().focusPrevious(h.focused());
        QCOMPARE(h.focusedName(), from);
        h.keyToFocused(Qt::Key_Tab);
        QCOMPARE(h.focusedName(), next);
        h.focus(qPrintable(next));
        h.keyToFocused(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(h.focusedName(), from);
    }
    // The walk passes over the tab widget, which must take the focus without switching the page.
    QCOMPARE(tabs(h)->currentIndex(), page);
    // The walk also enters and leaves the entry fields. With nothing typed in them, that must
    // leave the stored rows as they were seeded.
    QCOMPARE(h.storedRows(), threeDays());
}

void TestWindow::escapeInTheGrids_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("target");

    QTest::newRow("entry grid") << 0 << "dgpa"
                                << "p01dtE";
    // Escape in the print grid goes to the second date, not to the print button that comes before
    // the grid in the Tab cycle.
    QTest::newRow("print grid") << 2 << "dgpc"
                                << "pc1dt2E";
}

void TestWindow::escapeInTheGrids()
{
    QFETCH(int, page);
    QFETCH(QString, grid);
    QFETCH(QString, target);

    WindowHarness h;
    h.seed(threeDays());
    h.start();
    // Left typed and unsaved, so the checks at the end can tell whether leaving the grid stored
    // it.
    h.type("p201ka1hE", QStringLiteral("131"));
    showPage(h, page);
    h.focus(qPrintable(grid));
    // Moves within the grid before leaving it. The 131 must still belong to 10 May afterwards, so
    // this key may not bring another day into the entry fields.
    h.keyToFocused(Qt::Key_Up);
    h.keyToFocused(Qt::Key_Escape);
    QCOMPARE(h.focusedName(), target);
    QCOMPARE(h.modals().count(), 0);
    // Entering the date field saves what was typed before it shows the day
    // again; the print page's field leaves it typed.
    QCOMPARE(h.text("p201ka1hE"), QStringLiteral("131"));
    // Record 4 is today's. From the entry grid it now holds the reading; from the print grid it
    // still equals its seeded row, found at index 3.
    QCOMPARE(h.storedRow(4),
             page == 0 ? WindowHarness::row(4, QStringLiteral("2024/05/10"), QStringLiteral("KA1H=131"))
                       : threeDays().at(3));
}

void TestWindow::gridTitles_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("titles"); // from left to right

    // The grids word some titles differently: 1抵 and 薬夜 here, 1低 and 薬夕 in the print grid. Short
    // titles such as 1抵 occur for the morning and again for the evening, so a title alone does not
    // name its field; its position does.
    const QStringList entry = QStringLiteral("日付 朝1高 1抵 1脈 朝2高 2抵 2脈 夕1高 1抵 1脈 夕2高 2抵 2脈 "
                                             "体重 症1 症2 症3 薬朝 薬昼 薬夜 メモ CNT")
                                  .split(QLatin1Char(' '));
    const QStringList print = QStringLiteral("日付 朝1高 1低 1脈 朝2高 2低 2脈 夕1高 1低 1脈 夕2高 2低 2脈 "
                                             "体重 症1 症2 症3 薬朝 薬昼 薬夕 メモ CNT")
                                  .split(QLatin1Char(' '));
    QTest::newRow("dgpa") << "dgpa" << entry;
    QTest::newRow("dgpc") << "dgpc" << print;
}

// Each title stands over its own field's values, from the date on the left
// to the record number on the right; the grid starts in view at the left.
void TestWindow::gridTitles()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, titles);
    // In the same left-to-right order as the titles, 22 names for 22 columns. A new column needs
    // an entry here and in both title lists.
    const QStringList fields = QStringLiteral("DT KA1H KA1L KA1M KA2H KA2L KA2M KY1H KY1L KY1M KY2H KY2L KY2M "
                                              "TG SJ1 SJ2 SJ3 FYA FYH FYY MEM CNT")
                                   .split(QLatin1Char(' '));
    WindowHarness h;
    h.seed(threeDays());
    h.start();
    auto *view = qobject_cast<QTableView *>(h.widget(qPrintable(grid)));
    QHeaderView *header = view->horizontalHeader();
    const RecordList &list = h.window().recordList();
    // Once as the start loaded the list, once after a save reloaded it.
    for (int pass = 0; pass < 2; ++pass) {
        // Return in the first reading field saves the day. The field is on the entry page, which
        // is why each pass ends by going back to page 0.
        if (pass == 1) {
            h.focus("p201ka1hE");
            h.keyToFocused(Qt::Key_Return);
            QCOMPARE(h.modals().count(), 0);
        }
        showPage(h, grid == QLatin1String("dgpa") ? 0 : 2);
        QCOMPARE(header->count(), titles.size());
        for (int visual = 0; visual < header->count(); ++visual) {
            // The header may show the columns in another order than the model holds them. Titles
            // and field names are listed by visual place, but the model and the record list are
            // asked by logical index, so the two have to be translated here.
            const int logical = header->logicalIndex(visual);
            QCOMPARE(view->model()->headerData(logical, Qt::Horizontal).toString(), titles.at(visual));
            QCOMPARE(list.fieldNames().at(logical), fields.at(visual));
            QVERIFY(!header->isSectionHidden(logical));
            QVERIFY(header->sectionSize(logical) > 0);
        }
        // A correct title could still stand over the wrong data, so one value is read as well: the
        // leftmost column of row 3 must hold today's date.
        QCOMPARE(view->model()->data(view->model()->index(3, header->logicalIndex(0))).toString(),
                 QStringLiteral("2024/05/10"));
        QCOMPARE(view->currentIndex().row(), 3);
        // The current cell has to be in the date column. With it further to the right, the grid
        // could have scrolled there and the test of the scroll bar below would fail.
        QCOMPARE(list.fieldNames().at(view->currentIndex().column()), QStringLiteral("DT"));
        QCOMPARE(view->horizontalScrollBar()->value(), 0);
        showPage(h, 0);
    }
}

// Both grids show the one record list: the current record is the yellow
// row in each, whether a date step, a click in either grid or a save moved it.
void TestWindow::yellowRowFollowsTheCurrentRecord()
{
    WindowHarness h;
    h.seed(threeDays());
    h.start();
    auto *entryGrid = qobject_cast<QTableView *>(h.widget("dgpa"));
    auto *printGrid = qobject_cast<QTableView *>(h.widget("dgpc"));
    // Must be called with the entry page in front and leaves it there. The print grid is looked at
    // after a switch to its own page, so its picture is taken while it is shown.
    auto check = [&](int row) {
        QCOMPARE(h.window().recordList().currentRow(), row);
        QCOMPARE(entryGrid->currentIndex().row(), row);
        QCOMPARE(printGrid->currentIndex().row(), row);
        QCOMPARE(yellowRows(entryGrid), QList<int>{row});
        showPage(h, 2);
        QCOMPARE(yellowRows(printGrid), QList<int>{row});
        showPage(h, 0);
    };
    // The start opens on today, the last of the four rows.
    check(3);

    // Up in the date field steps one day back, from 10 to 9 May, and so from row 3 to row 2.
    h.focus("p01dtE");
    h.keyToFocused(Qt::Key_Up);
    QCOMPARE(h.text("p01dtE"), QStringLiteral("2024/05/09"));
    check(2);

    // A click on the entry grid goes to the row's day.
    QTest::mouseClick(entryGrid->viewport(), Qt::LeftButton, {},
                      entryGrid->visualRect(entryGrid->model()->index(1, 3)).center());
    // Row 1 is 8 May. The click fell in column 3, so the colours are now read from column 2, clear
    // of the selected cell.
    check(1);
    QCOMPARE(h.text("p01dtE"), QStringLiteral("2024/05/08"));

    // A click on the print grid moves the record list only; the page still
    // shows its day.
    showPage(h, 2);
    // The click goes to the viewport because visualRect() is given in its coordinates. Row 0 is
    // chosen since it differs from the row of the day on the entry page.
    QTest::mouseClick(printGrid->viewport(), Qt::LeftButton, {},
                      printGrid->visualRect(printGrid->model()->index(0, 3)).center());
    showPage(h, 0);
    check(0);
    QCOMPARE(h.text("p01dtE"), QStringLiteral("2024/05/08"));

    // The list now stands on row 0 while the page shows 8 May. Saving has to follow the page's
    // day.
    h.focus("p201ka1hE");
    h.type("p201ka1hE", QStringLiteral("130"));
    h.keyToFocused(Qt::Key_Return);
    // The save brings the list back from row 0 to row 1. The stored 128 of record 2 becomes 130,
    // and the sample row, current until then, is not the one written.
    check(1);
    QCOMPARE(h.storedRow(2), WindowHarness::row(2, QStringLiteral("2024/05/08"), QStringLiteral("KA1H=130")));
}

void TestWindow::emptyListHasNoCurrentRow()
{
    WindowHarness h;
    h.seed(threeDays());
    h.start();
    // Dates are compared as text here, and 2024/05/08 sorts after 2000, so the condition leaves no
    // row. It has to be set before the call below, after which the grids are expected to be empty.
    h.window().store().swh = QStringLiteral(" where DT < '2000' ");
    h.window().entryPage().uqpa1(1);
    for (const char *name : {"dgpa", "dgpc"}) {
        auto *grid = qobject_cast<QTableView *>(h.widget(name));
        QCOMPARE(grid->model()->rowCount(), 0);
        // An empty grid must give an invalid index, not row 0, which would point at a record that
        // does not exist.
        QVERIFY(!grid->currentIndex().isValid());
    }
    // With no record the page falls back to the mode of a new entry, and the count stays blank
    // rather than showing a zero.
    QCOMPARE(h.text("p02ModL"), QStringLiteral("新規"));
    QCOMPARE(h.text("p01cntL"), QString());
}

void TestWindow::keysOnButtons_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("effect"); // closed, exported or nothing

    const int alt = int(Qt::AltModifier);
    // The close button lies outside the pages, so its access key works whichever of these three
    // pages is in front.
    QTest::newRow("Alt+C on the entry page") << 0 << "p201ka1hE" << int(Qt::Key_C) << alt << "closed";
    QTest::newRow("Alt+C on the CSV page") << 1 << "pc" << int(Qt::Key_C) << alt << "closed";
    QTest::newRow("Alt+C on the print page") << 2 << "pc1dt1E" << int(Qt::Key_C) << alt << "closed";
    // The buttons for Alt+A and Alt+B are on the CSV page. From another page these keys must do
    // nothing, though the buttons exist all the time.
    QTest::newRow("Alt+A on the entry page") << 0 << "p201ka1hE" << int(Qt::Key_A) << alt << "nothing";
    QTest::newRow("Alt+A on the print page") << 2 << "pc" << int(Qt::Key_A) << alt << "nothing";
    QTest::newRow("Alt+A on the CSV page") << 1 << "pc" << int(Qt::Key_A) << alt << "exported";
    QTest::newRow("Alt+B on the entry page") << 0 << "p201ka1hE" << int(Qt::Key_B) << alt << "nothing";
    QTest::newRow("Alt+B on the print page") << 2 << "pc" << int(Qt::Key_B) << alt << "nothing";
    QTest::newRow("Return on the close button") << 0 << "a0bb" << int(Qt::Key_Return) << 0 << "closed";
    // Qt reports the keypad's Enter as a key of its own with the keypad modifier, so handling
    // Return alone would miss it.
    QTest::newRow("keypad Enter on the close button")
        << 1 << "a0bb" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "closed";
    QTest::newRow("Return on the export button") << 1 << "p01b01B" << int(Qt::Key_Return) << 0 << "exported";
}

void TestWindow::keysOnButtons()
{
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, effect);

    WindowHarness h;
    h.start();
    showPage(h, page);
    h.focus(qPrintable(focus));
    QCOMPARE(h.focusedName(), focus);
    h.keyToFocused(key, Qt::KeyboardModifiers(mods));

    const QString csv = h.dir().file(QStringLiteral("血圧/CSV/血圧.CSV"));
    if (effect == QLatin1String("closed")) {
        // The closing is waited for, since the click made by an access key comes after the key
        // event has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(!h.window().isVisible(), Waits::Deadline);
    } else if (effect == QLatin1String("exported")) {
        // An export brings up two message boxes. Waiting for both means the export is through
        // before the file is looked for.
        QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 2, Waits::Deadline);
        QVERIFY(QFile::exists(csv));
    } else {
        // Had a button taken the key, its click lands after a delay.
        QVERIFY(Waits::pastAccessKeyClick());
        // Nothing may have happened at all: the window is open, no box came up, no file was
        // written and the focus has not moved.
        QVERIFY(h.window().isVisible());
        QCOMPARE(h.modals().count(), 0);
        QVERIFY(!QFile::exists(csv));
        QCOMPARE(h.focusedName(), focus);
    }
    // Without seeding, the started window has two stored rows. Neither closing nor exporting nor
    // an ignored key may add or remove one.
    QCOMPARE(h.storedRows().size(), 2);
}

void TestWindow::hintLineLeavesTheCloseButtonRoom_data()
{
    QTest::addColumn<QString>("hint");

    QTest::newRow("the longest hint") << QStringLiteral("ここでは入力できません。Tabキーで入力欄へ移ってください");
    // Even at 16 pixels a character, 60 of them would take 960, more than the whole line of 902
    // and far more than the 720 to the left of the button.
    QTest::newRow("a text longer than the line") << QString(60, QChar(u'血'));
}

// The hint line's caption is drawn where the close button leaves room.
void TestWindow::hintLineLeavesTheCloseButtonRoom()
{
    QFETCH(QString, hint);

    WindowHarness h;
    h.start();
    h.window().setHint(hint);
    // The full text is kept even where it is too long to be drawn, so any shortening may affect
    // the painting alone.
    QCOMPARE(h.text("a0P"), hint);
    QWidget *line = h.widget("a0P");
    // The line alone, without the button painted over it.
    QImage picture(line->size(), QImage::Format_RGB32);
    // The background flag is needed because a new QImage starts with undefined pixels, which could
    // pass for text. Leaving out the flag for children is what keeps the button away.
    line->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The button is a child of the line, so its geometry is already in the picture's coordinates.
    const QRect button = h.widget("a0bb")->geometry();
    QVERIFY(!hasPixels(picture, button, false));
    // Guards the check above, which a line with no text drawn at all would pass too.
    QVERIFY(hasPixels(picture, QRect(0, button.top(), button.left(), button.height()), false));
}

void TestWindow::messageBoxesUseTheWindowFontAndIcon_data()
{
    QTest::addColumn<QString>("source");

    QTest::newRow("the window's message") << "message";
    QTest::newRow("the window's question") << "question";
    QTest::newRow("a message before the window") << "startup message";
    QTest::newRow("a question before the window") << "startup question";
}

void TestWindow::messageBoxesUseTheWindowFontAndIcon()
{
    QFETCH(QString, source);

    WindowHarness h;
    h.seed(threeDays());
    h.start();
    QFont shown;
    bool withIcon = false;
    // Has to be in place before the box is opened, because a modal box holds up the calling code
    // until it is closed. The handler notes font and icon while the box is up, then rejects it so
    // that the test can go on.
    h.modals().push([&shown, &withIcon](QWidget *modal) {
        shown = modal->font();
        withIcon = !modal->windowIcon().isNull();
        qobject_cast<QDialog *>(modal)->reject();
    });
    // A notice before the window has come up finds no icon set yet.
    if (source.startsWith(QLatin1String("startup"))) {
        // Waits until the window has set its icons. If the application icon were cleared earlier,
        // the window could set it again and the start-up case would not be tested.
        QTRY_VERIFY(!qobject_cast<QAbstractButton *>(h.widget("a0bb"))->icon().isNull());
        QApplication::setWindowIcon(QIcon());
    }
    if (source == QLatin1String("message")) {
        // Text that is no date makes the step to the previous day fail with a message.
        h.type("p01dtE", QStringLiteral("abc"));
        h.key("p01dtE", Qt::Key_Up);
    } else if (source == QLatin1String("question")) {
        // Ctrl+Delete asks before it deletes. The handler rejects the question, so the comparison
        // at the end must find the record still there.
        h.key("p01dtE", Qt::Key_Delete, Qt::ControlModifier);
    } else if (source == QLatin1String("startup message")) {
        StartupNotices::tellWithoutWindow(QStringLiteral("お知らせ"));
    } else {
        // A rejected box has to count as a no.
        QVERIFY(!StartupNotices::askWithoutWindow(QStringLiteral("続けますか？")));
    }
    QCOMPARE(h.modals().count(), 1);
    QVERIFY(withIcon);
    // pixelSize() gives -1 for a font set in points, so this also shows that the size was set in
    // pixels.
    QCOMPARE(shown.pixelSize(), 23);
    // QFontInfo names the family really in use. The fonts' own names could differ, or agree,
    // without telling what is drawn.
    QCOMPARE(QFontInfo(shown).family(), QFontInfo(h.window().font()).family());
    QCOMPARE(h.storedRows(), threeDays());
}

// A log longer than the list's first read: a day without a record before
// the listed days starts its first reading from the day before it, an old
// day typed shows what it stores, and the grid's first row lists the older
// days above the rows in view.
void TestWindow::aLongLogReachesItsOlderDays()
{
    const QDate today(2024, 5, 10);
    // More than 1000 days back, and the list's first read is checked below to hold fewer than 1000
    // rows, so with one row a day this date lies before the listed ones.
    const QDate gap = today.addDays(-1200);
    auto dateText = [](const QDate &day) { return day.toString(QStringLiteral("yyyy/MM/dd")); };
    // Gives each day a reading from 100 to 149 that can be worked out from its date: 1201 days
    // back gives 100 + 1201 % 50 = 101, and 1400 days back gives 100. Neighbouring days differ, so
    // a reading taken from the wrong day next to it shows up.
    auto systolic = [&](const QDate &day) { return 100 + int(day.daysTo(today)) % 50; };
    QStringList rows{RecordRows::sample};
    // Numbers rise as dates go back: yesterday is record 2. The missing day leaves its number,
    // 1201, unused.
    for (int back = 1; back <= 1500; ++back) {
        const QDate day = today.addDays(-back);
        if (day != gap)
            rows << WindowHarness::row(back + 1, dateText(day), QStringLiteral("KA1H=%1").arg(systolic(day)));
    }
    WindowHarness h(today);
    h.seed(rows);
    h.start();
    RecordList &list = h.window().recordList();
    // These checks make sure the rest tests what it should. If the first read took in all 1500
    // rows, no older days would be left to fetch.
    QVERIFY(list.hasOlder());
    QVERIFY(list.count() < 1000);
    QCOMPARE(list.text(QStringLiteral("DT")), dateText(today));

    h.type("p01dtE", dateText(gap));
    h.key("p01dtE", Qt::Key_Return);
    QCOMPARE(h.focusedName(), QStringLiteral("p201ka1hE"));
    // Up in the empty reading starts from the day before and adds one: 1201 days back holds 101,
    // so 102 is expected.
    h.keyToFocused(Qt::Key_Up);
    QCOMPARE(h.text("p201ka1hE"), QString::number(systolic(gap.addDays(-1)) + 1));
    h.keyToFocused(Qt::Key_Escape);

    // Another day beyond the first read, this time one with a record: the field must show the
    // stored 100, not an empty form.
    const QDate old = today.addDays(-1400);
    h.type("p01dtE", dateText(old));
    h.key("p01dtE", Qt::Key_Return);
    QCOMPARE(h.text("p201ka1hE"), QString::number(systolic(old)));

    // Goes back to today before the count is taken, since the visits to old days may have changed
    // the list.
    h.type("p01dtE", dateText(today));
    h.key("p01dtE", Qt::Key_Return);
    const int listed = list.count();
    QVERIFY(list.hasOlder());
    auto *grid = qobject_cast<QTableView *>(h.widget("dgpa"));
    h.focus("dgpa");
    // Ctrl+Home goes to the first listed row, which makes the list fetch older days.
    h.keyToFocused(Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(list.count() > listed);
    // The older days are put in above, so the rows already there move down by this number. If 300
    // rows became 500, the former row 0 would now be row 200.
    const int added = list.count() - listed;
    QCOMPARE(grid->currentIndex().row(), added);
    QCOMPARE(list.currentRow(), added);
    // The row at the top edge of the view is still the same day, so the rows in view have not
    // jumped although others came in above them.
    QCOMPARE(grid->rowAt(0), added);
    // Compares the current record's date with that of the row by number, so the list's own
    // position has moved along with the grid's.
    QCOMPARE(list.text(QStringLiteral("DT")), list.text(added, QStringLiteral("DT")));

    // Scrolled to the top by the person, not by the keys.
    grid->scrollToBottom();
    // Counted again because the step by keys has already made the list longer.
    const int before = list.count();
    // The bar is moved as a user action, the way a drag or a click would do it. It had to be away
    // from the top first, or there would be no movement to react to.
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    // Polls, as the rows need not have arrived when the action returns.
    QTRY_VERIFY(list.count() > before);
    QCOMPARE(grid->rowAt(0), list.count() - before);
}

// 機器から読込 loads its dialog from the module beside the program, which
// the start did not load.
void TestWindow::monitorDialogComesFromItsModule()
{
    WindowHarness h;
    h.seed(threeDays());
    h.start();
    // Has to come before the key press below, which brings the module in.
    QVERIFY(!QLibrary(QCoreApplication::applicationDirPath() + QStringLiteral("/bplg-monitor.so")).isLoaded());
    showPage(h, 1);
    // Sent to the window itself with the CSV page in front, as an access key does not depend on
    // which control has the focus.
    QTest::keyClick(&h.window(), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 1, Waits::Deadline);
    // A message about a failed load would count as one box too. The text tells the dialog from
    // such a message.
    QCOMPARE(h.modals().texts().at(0), QStringLiteral("MonitorDialog"));
}

// Supplies main() with a QApplication, which widgets need before they can be created. The moc file
// has to be included at the end because the class with Q_OBJECT is defined in this source and not
// in a header.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
