// What a screen reader finds in the window, through Qt's accessibility
// interface: every field, grid, button and check box has a name, the entry
// page's fields the names the page gives them with their hints.
#include "WindowHarness.h"
#include "app/TBPLGF.h"

#include <QAccessible>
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

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void everyControlIsNamed();
};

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

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
