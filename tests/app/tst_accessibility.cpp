// What a screen reader finds in the window, through Qt's accessibility
// interface: every field, grid, button and check box has a name, the entry
// page's fields the names the page gives them with their hints; and what it
// hears: the focus where the keys are, the text a key wrote, nothing from a
// control that does not hold the keys.
#include "KeyScript.h"
#include "Waits.h"
#include "WindowHarness.h"
#include "app/TBPLGF.h"
#include "entry/EntryFields.h"
#include "page/PageControls.h"
#include "print/PageView.h"
#include "print/ReportPreview.h"
#include "store/RecordFields.h"
#include "store/RecordList.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTabWidget>
#include <QTest>
#include <tuple>

namespace {

struct Node
{
    QString objectName;
    QAccessible::Role role;
    QString name;
    QString description;
};

// The tree below an interface, depth first; the grids' cells are left out.
void walk(QAccessibleInterface *node, QList<Node> &nodes)
{
    if (!node)
        return;
    const QObject *object = node->object();
    nodes.append({object ? object->objectName() : QString(), node->role(), node->text(QAccessible::Name),
                  node->text(QAccessible::Description)});
    if (node->role() == QAccessible::Table)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), nodes);
}

const Node *find(const QList<Node> &nodes, const QString &objectName)
{
    for (const Node &node : nodes) {
        if (node.objectName == objectName)
            return &node;
    }
    return nullptr;
}

// What the window told a screen reader, in order.
struct Heard
{
    QString control; // the nearest named control, as the object was then
    QAccessible::Event type;
    QString text; // the text written or removed
    bool shown; // the control was on the screen then
};

QList<Heard> heard;

QString controlOf(QObject *object)
{
    for (; object; object = object->parent()) {
        if (!object->objectName().isEmpty() && !object->objectName().startsWith(QLatin1String("qt_")))
            return object->objectName();
    }
    return QString();
}

void hear(QAccessibleEvent *event)
{
    QString text;
    if (event->type() == QAccessible::TextInserted)
        text = static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
    else if (event->type() == QAccessible::TextRemoved)
        text = static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
    else if (event->type() == QAccessible::TextUpdated)
        text = static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
    auto *widget = qobject_cast<QWidget *>(event->object());
    heard.append({controlOf(event->object()), event->type(), text, widget && widget->isVisible()});
}

bool isFocusEvent(QAccessible::Event type)
{
    return type == QAccessible::Focus || type == QAccessible::SelectionAdd || type == QAccessible::SelectionRemove
        || type == QAccessible::Selection;
}

// The controls that raised a focus or selection event since `from`.
QStringList focusTellers(qsizetype from)
{
    QStringList controls;
    for (qsizetype i = from; i < heard.size(); ++i) {
        if (isFocusEvent(heard.at(i).type) && !controls.contains(heard.at(i).control))
            controls.append(heard.at(i).control);
    }
    return controls;
}

// The control the last focus event named, as a screen reader believes it.
QString believedFocus()
{
    for (qsizetype i = heard.size() - 1; i >= 0; --i) {
        if (heard.at(i).type == QAccessible::Focus)
            return heard.at(i).control;
    }
    return QString();
}

// Lets the queued steps of the window run, as the event loop would.
void settle()
{
    QTest::qWait(1);
    QCoreApplication::processEvents();
}

QStringList threeDays()
{
    return {WindowHarness::row(1, QStringLiteral("2024/05/08"), QStringLiteral("KA1H=130 KA1L=80 KA1M=60")),
            WindowHarness::row(2, QStringLiteral("2024/05/09"), QStringLiteral("KA1H=126 KA1L=80 KA1M=60")),
            WindowHarness::row(3, QStringLiteral("2024/05/10"))};
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyControlIsNamed();
    void focusIsWhereTheKeysAre_data();
    void focusIsWhereTheKeysAre();
    void steppedValueIsSpoken_data();
    void steppedValueIsSpoken();
    void gridsAndLabelsReadAsThePageShows();
    void chartAndPreviewReadTheirFigures();
};

// Qt tells of changes only while a screen reader listens: the test runs on
// an accessibility bus of its own (with-atspi.sh), where Qt's bridge turns
// on soon after the start. Without one, what is heard cannot be checked.
void TestAccessibility::initTestCase()
{
    QAccessible::installUpdateHandler(hear);
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, Waits::Deadline))
        qWarning("no accessibility bus: what is heard is not checked");
}

void TestAccessibility::everyControlIsNamed()
{
    WindowHarness h;
    h.start();
    QList<Node> nodes;
    walk(QAccessible::queryAccessibleInterface(&h.window()), nodes);

    // The entry page's fields as the page names them, each with its hint.
    const QString number = QStringLiteral("↑↓キーで数字が変わります");
    const QString mark = QStringLiteral("↑↓キーで○と×が変わります");
    const QList<std::tuple<const char *, QString, QString>> fields = {
        {"p01dtE", QStringLiteral("日付"), QStringLiteral("↑↓キーで日付が変わります")},
        {"p201ka1hE", QStringLiteral("朝1回目 高"), number},
        {"p202ka1lE", QStringLiteral("朝1回目 低"), number},
        {"p203ka1mE", QStringLiteral("朝1回目 脈数"), number},
        {"p204ka2hE", QStringLiteral("朝2回目 高"), number},
        {"p205ka2lE", QStringLiteral("朝2回目 低"), number},
        {"p206ka2mE", QStringLiteral("朝2回目 脈数"), number},
        {"p207ky1hE", QStringLiteral("夕1回目 高"), number},
        {"p208ky1lE", QStringLiteral("夕1回目 低"), number},
        {"p209ky1mE", QStringLiteral("夕1回目 脈数"), number},
        {"p210ky2hE", QStringLiteral("夕2回目 高"), number},
        {"p211ky2lE", QStringLiteral("夕2回目 低"), number},
        {"p212ky2mE", QStringLiteral("夕2回目 脈数"), number},
        {"p213tgE", QStringLiteral("体重"), number},
        {"p214sch01E", QStringLiteral("足がむくんだ"), mark},
        {"p215sch02E", QStringLiteral("息苦しさが悪化した"), mark},
        {"p216sch03E", QStringLiteral("脈が急に速く(遅く)なった"), mark},
        {"p217fycAE", QStringLiteral("服薬 朝"), mark},
        {"p218fycHE", QStringLiteral("服薬 昼"), mark},
        {"p219fycYE", QStringLiteral("服薬 夜"), mark},
        {"p220memE", QStringLiteral("メモ"), QStringLiteral("↑↓キーで前回のメモをコピーします")},
    };
    for (const auto &[control, name, hint] : fields) {
        const Node *node = find(nodes, QLatin1String(control));
        QVERIFY2(node, control);
        QCOMPARE(node->role, QAccessible::EditableText);
        QCOMPARE(node->name, name);
        QCOMPARE(node->description, hint);
    }

    // Buttons and check boxes by what they show, without the access key;
    // the other fields and the grids by what is shown around them.
    const QList<std::pair<const char *, QString>> shown = {
        {"a0bb", QStringLiteral("閉じる")},
        {"p01b01B", QStringLiteral("書出")},
        {"p01b02B", QStringLiteral("読込")},
        {"pc1prtB", QStringLiteral("印刷")},
        {"pd1skC", QStringLiteral("初日を除く")},
        {"pd1plsC", QStringLiteral("脈拍")},
        {"pd1prtB", QStringLiteral("まとめ印刷")},
        {"dgpa", QStringLiteral("記録の一覧")},
        {"dgpc", QStringLiteral("印刷する記録の一覧")},
        {"pc1dt1E", QStringLiteral("印刷する範囲の最初の日付")},
        {"pd1dt1E", QStringLiteral("医師に見せる期間の最初の日付")},
        {"pd1nmE", QStringLiteral("まとめに印刷する氏名")},
        {"pd2chV", QStringLiteral("血圧の推移のグラフ")},
        {"pd2sumV", QStringLiteral("期間のまとめの表")},
    };
    for (const auto &[control, name] : shown) {
        const Node *node = find(nodes, QLatin1String(control));
        QVERIFY2(node, control);
        QCOMPARE(node->name, name);
    }

    // No field, grid, button or check box without a name, and no two
    // fields with the same one: a reader would not tell them apart.
    QStringList fieldNames;
    int named = 0;
    for (const Node &node : nodes) {
        switch (node.role) {
        case QAccessible::EditableText:
            QVERIFY2(!fieldNames.contains(node.name), qPrintable(node.name));
            fieldNames.append(node.name);
            Q_FALLTHROUGH();
        case QAccessible::Table:
        case QAccessible::Button:
        case QAccessible::CheckBox:
            QVERIFY2(!node.name.isEmpty(), qPrintable(node.objectName));
            ++named;
            break;
        default:
            break;
        }
    }
    // The date, twenty value fields, four other dates, the name and the
    // target, three grids, five buttons and two check boxes at least.
    QVERIFY2(named >= 37, qPrintable(QString::number(named)));
}

// After the start and after every key the last focus event names the
// control that holds the keys, and no control that does not hold them, on
// a hidden page least of all, spoke of its focus or selection.
void TestAccessibility::focusIsWhereTheKeysAre_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("focus");

    QTest::newRow("start: the first empty reading") << ""
                                                    << "p201ka1hE";
    QTest::newRow("Return in the date field") << "@p01dtE Ret"
                                              << "p201ka1hE";
    QTest::newRow("date stepped") << "@p01dtE Up"
                                  << "p01dtE";
    QTest::newRow("Tab on") << "Tab"
                            << "p202ka1lE";
    QTest::newRow("Return saves and moves on") << "p201ka1hE=128 Ret"
                                               << "p202ka1lE";
    QTest::newRow("page switch by keyboard") << "C+Tab"
                                             << "pc";
    QTest::newRow("into the grid") << "@p01dtE Tab"
                                   << "dgpa";
    QTest::newRow("a day from the grid") << "dgpa#0"
                                         << "p204ka2hE";
}

void TestAccessibility::focusIsWhereTheKeysAre()
{
    if (!QAccessible::isActive())
        QSKIP("no accessibility bus: run through with-atspi.sh");
    QFETCH(QString, script);
    QFETCH(QString, focus);
    WindowHarness h;
    h.seed(threeDays());
    heard.clear();
    h.start();
    settle();
    KeyScript::run(h, script, [](const KeyScript::Before &) { settle(); });
    settle();
    QCOMPARE(h.focusedName(), focus);
    QCOMPARE(believedFocus(), focus);
    for (const Heard &event : std::as_const(heard)) {
        if (event.type == QAccessible::Focus)
            QVERIFY2(event.shown, qPrintable(event.control));
    }
}

// A value stepped with the arrows is heard as the focused field's new text,
// and the save and reload it brings raise no focus event elsewhere.
void TestAccessibility::steppedValueIsSpoken_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty first reading") << "Up"
                                         << "p201ka1hE"
                                         << "141";
    QTest::newRow("reading with a value") << "p201ka1hE=135 Up"
                                          << "p201ka1hE"
                                          << "136";
    QTest::newRow("reading down") << "p201ka1hE=135 Down"
                                  << "p201ka1hE"
                                  << "134";
    QTest::newRow("weight") << "@p213tgE Up"
                            << "p213tgE"
                            << "59.9";
    QTest::newRow("mark set") << "@p214sch01E Up"
                              << "p214sch01E"
                              << "○";
    QTest::newRow("mark turned") << "@p214sch01E Up Up"
                                 << "p214sch01E"
                                 << "×";
}

void TestAccessibility::steppedValueIsSpoken()
{
    if (!QAccessible::isActive())
        QSKIP("no accessibility bus: run through with-atspi.sh");
    QFETCH(QString, script);
    QFETCH(QString, field);
    QFETCH(QString, text);
    WindowHarness h;
    h.start();
    settle();
    qsizetype beforeLastKey = heard.size();
    qsizetype afterKey = heard.size();
    KeyScript::run(h, script, [&](const KeyScript::Before &) {
        settle();
        beforeLastKey = afterKey;
        afterKey = heard.size();
    });
    QCOMPARE(h.focusedName(), field);
    QCOMPARE(h.text(qPrintable(field)), text);

    QString spoken;
    for (qsizetype i = beforeLastKey; i < heard.size(); ++i) {
        const Heard &event = heard.at(i);
        if (event.control == field
            && (event.type == QAccessible::TextInserted || event.type == QAccessible::TextUpdated))
            spoken = event.text;
    }
    QCOMPARE(spoken, text);
    const QStringList tellers = focusTellers(beforeLastKey);
    QVERIFY2(tellers.isEmpty() || tellers == QStringList{field}, qPrintable(tellers.join(QLatin1Char(' '))));
    QCOMPARE(believedFocus(), field);
}

// A grid's cells and headers read as the page names them: the record
// number's column by its name, the current row as such, an empty cell as
// empty; the record number and mode labels lead to the day they speak of.
void TestAccessibility::gridsAndLabelsReadAsThePageShows()
{
    WindowHarness h;
    h.seed(threeDays());
    h.start();
    const int numberColumn = h.window().recordList().fieldIndex(QStringLiteral("CNT"));
    const int readingColumn = h.window().recordList().fieldIndex(QStringLiteral("KA1H"));
    for (const char *grid : {"dgpa", "dgpc"}) {
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(h.widget(grid))->tableInterface();
        QVERIFY2(table, grid);
        // Today, the third row, is current and has no reading yet.
        QAccessibleInterface *empty = table->cellAt(2, readingColumn);
        QVERIFY2(empty, grid);
        QCOMPARE(empty->text(QAccessible::Name), QStringLiteral("空欄"));
        const QList<QAccessibleInterface *> rowHeaders = empty->tableCellInterface()->rowHeaderCells();
        // Header cells come back unowned: the cache takes them, as it does
        // for a screen reader that asks.
        for (QAccessibleInterface *header : rowHeaders)
            QAccessible::uniqueId(header);
        QCOMPARE(rowHeaders.size(), 1);
        QCOMPARE(rowHeaders.first()->text(QAccessible::Name), QStringLiteral("選択中の行"));
        QAccessibleInterface *filled = table->cellAt(0, readingColumn);
        QCOMPARE(filled->text(QAccessible::Name), QStringLiteral("130"));
        const QList<QAccessibleInterface *> numberHeaders =
            table->cellAt(0, numberColumn)->tableCellInterface()->columnHeaderCells();
        for (QAccessibleInterface *header : numberHeaders)
            QAccessible::uniqueId(header);
        QCOMPARE(numberHeaders.size(), 1);
        QCOMPARE(numberHeaders.first()->text(QAccessible::Name), QStringLiteral("記録番号"));
    }

    QAccessibleInterface *day = QAccessible::queryAccessibleInterface(h.widget("p01dtE"));
    for (const char *label : {"p01cntL", "p02ModL"}) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(h.widget(label));
        const auto relations = node->relations(QAccessible::Labelled);
        QVERIFY2(relations.size() == 1 && relations.first().first == day, label);
        QVERIFY2(!node->text(QAccessible::Description).isEmpty(), label);
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(h.widget("p01cntL"))->text(QAccessible::Name), QStringLiteral("3"));
}

// The chart says in words what it draws; the preview reads out its page as
// text from the top, and its page number and search fields have names.
void TestAccessibility::chartAndPreviewReadTheirFigures()
{
    WindowHarness h;
    h.seed(threeDays());
    h.start();
    auto *tabs = qobject_cast<QTabWidget *>(h.widget("pc"));
    for (QWidget *page = h.widget("pd2chV"); page; page = page->parentWidget()) {
        if (tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
    QCoreApplication::processEvents();
    QCOMPARE(QAccessible::queryAccessibleInterface(h.widget("pd2chV"))->text(QAccessible::Description),
             QStringLiteral("2024/04/13から2024/05/10まで。朝の平均 128.0/80.0 mmHg（2日）。夕の記録なし。"
                            "基準線 135/85、目標線 125/75。"));

    tabs->setCurrentWidget(h.widget("cts"));
    QCoreApplication::processEvents();
    QString pageText;
    QStringList fieldNames;
    h.modals().push([&](QWidget *modal) {
        auto *preview = qobject_cast<ReportPreview *>(modal);
        QVERIFY(preview);
        QTRY_VERIFY_WITH_TIMEOUT(preview->view()->pageCount() > 0, Waits::Deadline);
        QAccessibleTextInterface *view = QAccessible::queryAccessibleInterface(preview->view())->textInterface();
        QVERIFY(view);
        pageText = view->text(0, view->characterCount());
        for (const char *field : {"pageNumberBox", "findField"})
            fieldNames << QAccessible::queryAccessibleInterface(preview->findChild<QWidget *>(QLatin1String(field)))
                              ->text(QAccessible::Name);
        preview->reject();
    });
    qobject_cast<QAbstractButton *>(h.widget("pc1prtB"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Waits::Deadline);
    QCOMPARE(fieldNames, (QStringList{QStringLiteral("ページ番号"), QStringLiteral("検索する文字")}));
    // The title first, then the days in the order printed.
    const QStringList lines = pageText.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("血圧記録"));
    const qsizetype first = lines.indexOf(QStringLiteral("05/08 130 80 60"));
    const qsizetype second = lines.indexOf(QStringLiteral("05/09 126 80 60"));
    QVERIFY2(first > 0 && second > first, qPrintable(pageText));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
