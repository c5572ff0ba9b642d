// The window on a small screen or at a large scale: a 1366×768 screen at
// 150 % leaves 911×512 pixels of the window's own, a 1920×1080 screen at
// 200 % 960×540, and at 100 % a 1366×768 screen is the smallest common one.
// The window opens inside the screen, the pages scroll where they do not
// fit, and the hint line and the close button stay in sight, as does the
// field that holds the keys. The screen and scale are the environment's
// BPLG_TEST_SCREEN ("1366x768@1.5" when it is not set).
#include "KeyScript.h"
#include "WindowHarness.h"
#include "app/TBPLGF.h"

#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void windowFitsTheScreen();
    void fieldWithTheKeysIsInSight_data();
    void fieldWithTheKeysIsInSight();
};

namespace {

struct Screen
{
    int width = 1366;
    int height = 768;
    QByteArray scale = "1.5";
};

Screen screenAsked()
{
    Screen screen;
    static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)@([0-9.]+)$"));
    const QRegularExpressionMatch asked = form.match(qEnvironmentVariable("BPLG_TEST_SCREEN"));
    if (asked.hasMatch())
        screen = {asked.captured(1).toInt(), asked.captured(2).toInt(), asked.captured(3).toLatin1()};
    return screen;
}

// Whether the whole of the widget lies within the area's visible part.
bool inSight(const QWidget *widget, const QWidget *area)
{
    const QRect rect(widget->mapTo(area->window(), QPoint(0, 0)), widget->size());
    const QRect visible(area->mapTo(area->window(), QPoint(0, 0)), area->size());
    return widget->isVisible() && visible.contains(rect);
}

} // namespace

void TestScreenFit::windowFitsTheScreen()
{
    WindowHarness h;
    h.start();
    TBPLGF &window = h.window();
    const QRect room = window.screen()->availableGeometry();
    const Screen screen = screenAsked();
    const double scale = screen.scale.toDouble();
    QCOMPARE(room.size(), QSize(qRound(screen.width / scale), qRound(screen.height / scale)));

    QVERIFY2(room.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
    QVERIFY(window.minimumSizeHint().height() <= room.height());
    QVERIFY(window.minimumSizeHint().width() <= room.width());
    QVERIFY(window.minimumSize().height() <= room.height());
    QVERIFY(window.minimumSize().width() <= room.width());
    QVERIFY(inSight(h.widget("a0P"), &window));
    QVERIFY(inSight(h.widget("a0bb"), &window));
}

// Wherever the keys go on the entry page, the field that holds them is
// scrolled into sight, and the hint line and close button stay where they
// were.
void TestScreenFit::fieldWithTheKeysIsInSight_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("focus");

    QTest::newRow("start") << ""
                           << "p201ka1hE";
    QTest::newRow("the memo by Tab") << "@p219fycYE Tab"
                                     << "p220memE";
    QTest::newRow("the grid by Tab") << "@p01dtE Tab"
                                     << "dgpa";
    QTest::newRow("back to the date") << "@p01dtE Tab Esc"
                                      << "p01dtE";
}

void TestScreenFit::fieldWithTheKeysIsInSight()
{
    QFETCH(QString, script);
    QFETCH(QString, focus);
    WindowHarness h;
    h.start();
    KeyScript::run(h, script);
    QCoreApplication::processEvents();
    QCOMPARE(h.focusedName(), focus);
    auto *scroll = h.window().findChild<QScrollArea *>();
    QVERIFY(scroll);
    QWidget *field = h.widget(qPrintable(focus));
    // Its top-left corner in sight, and the whole of its height where the
    // view has room for it.
    const QRect rect(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
    const QRect view = scroll->viewport()->rect();
    QVERIFY(view.contains(rect.topLeft()));
    if (rect.height() <= view.height())
        QVERIFY(rect.bottom() <= view.bottom());
    QVERIFY(inSight(h.widget("a0P"), &h.window()));
    QVERIFY(inSight(h.widget("a0bb"), &h.window()));
}

// The screen is chosen before the application object exists: the offscreen
// platform reads its screens from a file, and the scale applies to all.
int main(int argc, char **argv)
{
    const Screen screen = screenAsked();
    QTemporaryDir screens;
    const QString config = screens.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    const QString json = QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                             .arg(screen.width)
                             .arg(screen.height);
    if (!file.open(QIODevice::WriteOnly) || file.write(json.toLatin1()) < 0)
        qFatal("cannot write %s", qPrintable(config));
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    qputenv("QT_SCALE_FACTOR", screen.scale);
    QApplication app(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
