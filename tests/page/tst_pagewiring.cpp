#include "core/AppError.h"
#include "page/PageControls.h"
#include "page/PageHost.h"
#include "page/PageWiring.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An edit box that reports its focus moves and keys as the window's do.
class ReportingEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void entered(Qt::FocusReason reason);
    void left(Qt::FocusReason reason);
    void keyDown(int key, Qt::KeyboardModifiers mods);
};

// The window's part: a guard that keeps what a handler ended with.
class GuardingHost : public PageHost
{
public:
    void inform(const QString &) override {}
    void setBusy(bool) override {}
    void focusControl(QWidget *) override {}
    void focusNext(QWidget *) override {}
    void focusPrevious(QWidget *) override {}
    void setHint(const QString &) override {}
    void setFocusColour(QWidget *, bool) override {}
    bool confirm(const QString &) override { return false; }
    void runGuarded(const std::function<void()> &handler) override
    {
        ++runs;
        try {
            handler();
        } catch (const AppError &e) {
            errors.append(e.text());
        }
    }

    int runs = 0;
    QStringList errors;
};

} // namespace

class TestPageWiring : public QObject
{
    Q_OBJECT

private slots:
    void lookUp_data();
    void lookUp();
    void fieldRunsItsHandlersInTheGuard();
    void fieldIgnoresTheWindowsFocusMoves_data();
    void fieldIgnoresTheWindowsFocusMoves();
    void aFieldThatCannotReportIsRefused();
    void keysComeBeforeTheControl();
    void clickAndRowChosen();
    void wiringEndsWithItsOwner();
};

// A name that matches no control, or a control of another kind, throws
// with the name: nothing is left unconnected in silence.
void TestPageWiring::lookUp_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("asButton");
    QTest::addColumn<bool>("found");
    QTest::newRow("edit by its name") << "pd1dt1E"_ba << false << true;
    QTest::newRow("button by its name") << "pd1prtB"_ba << true << true;
    QTest::newRow("misspelt") << "pd1dtlE"_ba << false << false;
    QTest::newRow("another kind") << "pd1dt1E"_ba << true << false;
    QTest::newRow("empty") << ""_ba << false << false;
}

void TestPageWiring::lookUp()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, asButton);
    QFETCH(bool, found);
    QWidget root;
    auto *panel = new QWidget(&root);
    (new QLineEdit(panel))->setObjectName(u"pd1dt1E"_s);
    (new QPushButton(panel))->setObjectName(u"pd1prtB"_s);

    try {
        QWidget *control = asButton
            ? static_cast<QWidget *>(PageControls::child<QAbstractButton>(&root, name.constData()))
            : PageControls::child<QLineEdit>(&root, name.constData());
        QVERIFY(found);
        QCOMPARE(control->objectName(), QString::fromLatin1(name));
    } catch (const AppError &e) {
        QVERIFY(!found);
        QCOMPARE(e.text(), QString::fromLatin1(name) + u" が見つかりません"_s);
    }
}

void TestPageWiring::fieldRunsItsHandlersInTheGuard()
{
    GuardingHost host;
    PageWiring wiring(host);
    ReportingEdit edit;
    QStringList calls;
    wiring.field(
        &edit, [&] { calls << u"enter"_s; }, [] { throw AppError(u"保存できません"_s); },
        [&](int key, Qt::KeyboardModifiers mods) { calls << u"key %1 %2"_s.arg(key).arg(int(mods)); });

    emit edit.entered(Qt::TabFocusReason);
    emit edit.keyDown(Qt::Key_Up, Qt::ShiftModifier);
    emit edit.left(Qt::MouseFocusReason);

    QCOMPARE(calls, (QStringList{u"enter"_s, u"key %1 %2"_s.arg(int(Qt::Key_Up)).arg(int(Qt::ShiftModifier))}));
    // The exit's error ended in the guard, not in Qt's event handling.
    QCOMPARE(host.runs, 3);
    QCOMPARE(host.errors, QStringList{u"保存できません"_s});
}

// Deactivating the window or a popup is no focus move of the person's:
// enter and exit do not run, so closing a message box creates no record.
void TestPageWiring::fieldIgnoresTheWindowsFocusMoves_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("runs");
    QTest::newRow("window deactivated or activated") << Qt::ActiveWindowFocusReason << false;
    QTest::newRow("popup") << Qt::PopupFocusReason << false;
    QTest::newRow("mouse") << Qt::MouseFocusReason << true;
    QTest::newRow("Tab") << Qt::TabFocusReason << true;
    QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason << true;
    QTest::newRow("shortcut") << Qt::ShortcutFocusReason << true;
    QTest::newRow("moved by a handler") << Qt::OtherFocusReason << true;
}

void TestPageWiring::fieldIgnoresTheWindowsFocusMoves()
{
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, runs);
    GuardingHost host;
    PageWiring wiring(host);
    ReportingEdit edit;
    int entered = 0;
    int left = 0;
    wiring.field(
        &edit, [&] { ++entered; }, [&] { ++left; }, [](int, Qt::KeyboardModifiers) {});

    emit edit.entered(reason);
    emit edit.left(reason);

    QCOMPARE(entered, runs ? 1 : 0);
    QCOMPARE(left, runs ? 1 : 0);
}

// A plain edit box reports nothing: wiring it throws at once instead of
// leaving its handlers silent.
void TestPageWiring::aFieldThatCannotReportIsRefused()
{
    GuardingHost host;
    PageWiring wiring(host);
    QLineEdit plain;
    plain.setObjectName(u"pc1dt1E"_s);
    QVERIFY_THROWS_EXCEPTION(AppError,
                             wiring.field(
                                 &plain, [] {}, [] {}, [](int, Qt::KeyboardModifiers) {}));
}

// The handler sees a key before the control acts on it, and the control
// still gets it.
void TestPageWiring::keysComeBeforeTheControl()
{
    GuardingHost host;
    PageWiring wiring(host);
    QLineEdit edit;
    QStringList seen;
    wiring.keys(&edit, [&](int key, Qt::KeyboardModifiers) {
        seen << u"%1 on \"%2\""_s.arg(QChar(key), edit.text());
        if (key == Qt::Key_B)
            throw AppError(u"B は使えません"_s);
    });

    QTest::keyClicks(&edit, u"ab"_s);

    QCOMPARE(seen, (QStringList{u"A on \"\""_s, u"B on \"a\""_s}));
    QCOMPARE(edit.text(), u"ab"_s);
    QCOMPARE(host.errors, QStringList{u"B は使えません"_s});
}

void TestPageWiring::clickAndRowChosen()
{
    GuardingHost host;
    PageWiring wiring(host);
    QPushButton button;
    int clicks = 0;
    wiring.click(&button, [&] { ++clicks; });
    button.click();
    QCOMPARE(clicks, 1);

    QStandardItemModel model(3, 2);
    QTableView view;
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QList<int> rows;
    wiring.rowChosen(&view, [&](int row) { rows << row; });

    // Return without a current row chooses nothing.
    view.setCurrentIndex(QModelIndex());
    QTest::keyClick(&view, Qt::Key_Return);
    view.setCurrentIndex(model.index(2, 1));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(1, 0)).center());

    QCOMPARE(rows, (QList<int>{2, 2, 1}));
}

// A page that is gone is no longer called by its controls.
void TestPageWiring::wiringEndsWithItsOwner()
{
    GuardingHost host;
    ReportingEdit edit;
    QPushButton button;
    int calls = 0;
    {
        PageWiring wiring(host);
        wiring.field(
            &edit, [&] { ++calls; }, [&] { ++calls; }, [&](int, Qt::KeyboardModifiers) { ++calls; });
        wiring.click(&button, [&] { ++calls; });
        wiring.keys(&button, [&](int, Qt::KeyboardModifiers) { ++calls; });
    }
    emit edit.entered(Qt::TabFocusReason);
    emit edit.keyDown(Qt::Key_A, Qt::NoModifier);
    button.click();
    QTest::keyClick(&button, Qt::Key_A);
    QCOMPARE(calls, 0);
    QCOMPARE(host.runs, 0);
}

QTEST_MAIN(TestPageWiring)
#include "tst_pagewiring.moc"
