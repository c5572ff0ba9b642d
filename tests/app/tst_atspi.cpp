// What a screen reader meets in the real program, heard from outside it as
// Orca hears it: the program runs as a process of its own and this test
// reads its tree and listens to its events on the accessibility bus. Only
// there does every event Qt's bridge sends count, in the order it is sent;
// an update handler installed in process takes the bridge's place.
#include "ProgramRun.h"
#include "Waits.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>
#include <memory>

namespace {

const QString Program = QStringLiteral(BPLG_PROGRAM);
const QString Registry = QStringLiteral("org.a11y.atspi.Registry");
const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString ObjectEvents = QStringLiteral("org.a11y.atspi.Event.Object");

constexpr quint32 RoleTable = 55; // at-spi's role numbers
constexpr int StateFocused = 12; // at-spi's state bit

} // namespace

// An object on the bus: the program's connection and the object's path.
struct Ref
{
    QString service;
    QString path;
    bool operator==(const Ref &other) const = default;
};

// What the program told the bus, in order.
struct Event
{
    Ref source;
    QString kind; // "focused", "text-insert", "text-delete"
    int detail = 0; // 1 gained, 0 lost, for "focused"
    QString text; // the text inserted or removed
};

namespace {

Ref refFrom(const QDBusArgument &argument)
{
    Ref ref;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> ref.service >> path;
    argument.endStructure();
    ref.path = path.path();
    return ref;
}

} // namespace

class TestAtSpi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fieldsAreNamedAsThePageNamesThem();
    void focusAtStartIsTheReadingWithTheKeys();
    void steppedValueIsSpokenAndNothingHiddenTakesTheFocus();
    void focusFollowsTheKeys_data();
    void focusFollowsTheKeys();

public slots:
    void heard(const QDBusMessage &message);

private:
    QDBusMessage call(const Ref &object, const QString &interface, const QString &method,
                      const QVariantList &arguments = {});
    QString property(const Ref &object, const QString &name);
    QList<Ref> children(const Ref &object);
    quint32 role(const Ref &object);
    bool isFocused(const Ref &object);
    Ref application(qint64 pid);
    // Every named object below `from`, depth first; the grids' cells are
    // left out.
    void collect(const Ref &from);
    Ref find(const QString &name) const;
    void pressKey(quint32 keysym);
    // The objects that gained the focus since event `from`, as names.
    QStringList focusedSince(qsizetype from);
    // Whether the field holds the keys and was the last focus told of, once
    // the program has sent what it had queued.
    bool settled(const Ref &field);

    QDBusConnection m_bus{QString()};
    QList<Event> m_events;
    QTemporaryDir m_dir;
    std::unique_ptr<ProgramRun> m_run;
    Ref m_app;
    QList<std::pair<Ref, QStringList>> m_named; // each with its name and description
};

// The bus's address is handed out by the session's accessibility launcher
// (with-atspi.sh starts one under a virtual display). The events a screen
// reader asks for are registered before the program starts, so that its
// bridge sends them from its first window on.
void TestAtSpi::initTestCase()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        QSKIP("no session bus, so no accessibility bus: run through with-atspi.sh");
    const QDBusMessage address =
        session.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (address.type() != QDBusMessage::ReplyMessage)
        QSKIP(qPrintable(QStringLiteral("the accessibility bus cannot start here: ") + address.errorMessage()));
    m_bus = QDBusConnection::connectToBus(address.arguments().value(0).toString(), QStringLiteral("atspi"));
    QVERIFY2(m_bus.isConnected(), qPrintable(m_bus.lastError().message()));

    for (const char *event : {"focus:", "object:state-changed:focused", "object:text-changed"}) {
        const QDBusMessage reply = m_bus.call(
            QDBusMessage::createMethodCall(Registry, QStringLiteral("/org/a11y/atspi/registry"),
                                           QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"))
            << QLatin1String(event) << QStringList() << QString());
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }
    for (const char *signal : {"StateChanged", "TextChanged"})
        QVERIFY(
            m_bus.connect(QString(), QString(), ObjectEvents, QLatin1String(signal), this, SLOT(heard(QDBusMessage))));

    // The program on a log of its own, on a fixed day; the tests below take
    // it on from where the one before left it.
    m_run = std::make_unique<ProgramRun>(
        Program, QStringList(), m_dir.path(),
        QMap<QString, QString>{{QStringLiteral("BPLG_TEST_START"), QStringLiteral("stay")},
                               {QStringLiteral("BPLG_TEST_TODAY"), QStringLiteral("2024-05-10")}});
    QVERIFY2(m_run->waitForLine(QStringLiteral("started"), Waits::Deadline), qPrintable(m_run->err()));
    const qint64 pid = m_run->process().processId();
    QTRY_VERIFY_WITH_TIMEOUT(!(m_app = application(pid)).path.isEmpty(), Waits::Deadline);
    // The window has shown once a first focus was told of.
    QTRY_VERIFY_WITH_TIMEOUT(!focusedSince(0).isEmpty(), Waits::Deadline);
    collect(m_app);
}

void TestAtSpi::cleanupTestCase()
{
    m_run.reset();
}

void TestAtSpi::heard(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    const QString minor = args.value(0).toString();
    const Ref source{message.service(), message.path()};
    if (message.member() == QLatin1String("StateChanged") && minor == QLatin1String("focused"))
        m_events.append({source, minor, args.value(1).toInt(), QString()});
    else if (message.member() == QLatin1String("TextChanged"))
        m_events.append(
            {source, QStringLiteral("text-") + minor, 0, args.value(3).value<QDBusVariant>().variant().toString()});
}

QDBusMessage TestAtSpi::call(const Ref &object, const QString &interface, const QString &method,
                             const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    return m_bus.call(message);
}

QString TestAtSpi::property(const Ref &object, const QString &name)
{
    const QDBusMessage reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {AccessibleInterface, name});
    return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
}

QList<Ref> TestAtSpi::children(const Ref &object)
{
    const QDBusMessage reply = call(object, AccessibleInterface, QStringLiteral("GetChildren"));
    QList<Ref> refs;
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd())
        refs.append(refFrom(list));
    list.endArray();
    return refs;
}

quint32 TestAtSpi::role(const Ref &object)
{
    return call(object, AccessibleInterface, QStringLiteral("GetRole")).arguments().value(0).toUInt();
}

bool TestAtSpi::isFocused(const Ref &object)
{
    const QDBusMessage reply = call(object, AccessibleInterface, QStringLiteral("GetState"));
    const QDBusArgument words = reply.arguments().value(0).value<QDBusArgument>();
    QList<quint32> states;
    words >> states;
    return states.value(StateFocused / 32) & (1u << (StateFocused % 32));
}

// The registry lists every application on the bus; ours is the one whose
// connection belongs to the process started.
Ref TestAtSpi::application(qint64 pid)
{
    for (const Ref &app : children({Registry, QStringLiteral("/org/a11y/atspi/accessible/root")})) {
        const QDBusMessage owner =
            m_bus.call(QDBusMessage::createMethodCall(
                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"))
                       << app.service);
        if (owner.arguments().value(0).toLongLong() == pid)
            return app;
    }
    return {};
}

void TestAtSpi::collect(const Ref &from)
{
    const QString name = property(from, QStringLiteral("Name"));
    if (!name.isEmpty())
        m_named.append({from, {name, property(from, QStringLiteral("Description"))}});
    if (role(from) == RoleTable)
        return;
    for (const Ref &child : children(from))
        collect(child);
}

Ref TestAtSpi::find(const QString &name) const
{
    for (const auto &[ref, texts] : m_named) {
        if (texts.first() == name)
            return ref;
    }
    return {};
}

// A key as the desktop sends it: at-spi's registry types it into the
// display, where the program's active window takes it.
void TestAtSpi::pressKey(quint32 keysym)
{
    constexpr quint32 KeySym = 3; // at-spi's "key by its symbol", pressed and released
    const QDBusMessage reply = call({Registry, QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller")},
                                    QStringLiteral("org.a11y.atspi.DeviceEventController"),
                                    QStringLiteral("GenerateKeyboardEvent"), {int(keysym), QString(), KeySym});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

QStringList TestAtSpi::focusedSince(qsizetype from)
{
    QStringList names;
    for (qsizetype i = from; i < m_events.size(); ++i) {
        if (m_events.at(i).kind == QLatin1String("focused") && m_events.at(i).detail == 1)
            names.append(property(m_events.at(i).source, QStringLiteral("Name")));
    }
    return names;
}

bool TestAtSpi::settled(const Ref &field)
{
    const QString name = property(field, QStringLiteral("Name"));
    const auto told = [&] {
        const QStringList focused = focusedSince(0);
        return !focused.isEmpty() && focused.last() == name && isFocused(field);
    };
    if (!QTest::qWaitFor(told, Waits::Deadline))
        return false;
    // One more call into the program: it answers once what it queued
    // before has run, and its events come before the answer.
    isFocused(field);
    QCoreApplication::processEvents();
    return told();
}

// The value fields by the names and hints the entry page shows, as a
// reader finds them in the tree.
void TestAtSpi::fieldsAreNamedAsThePageNamesThem()
{
    QList<std::pair<QString, QString>> named;
    for (const auto &node : std::as_const(m_named))
        named.append({node.second.first(), node.second.last()});
    const QString number = QStringLiteral("↑↓キーで数字が変わります");
    const QString mark = QStringLiteral("↑↓キーで○と×が変わります");
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("日付"), QStringLiteral("↑↓キーで日付が変わります")},
        {QStringLiteral("朝1回目 高"), number},
        {QStringLiteral("朝1回目 低"), number},
        {QStringLiteral("朝1回目 脈数"), number},
        {QStringLiteral("朝2回目 高"), number},
        {QStringLiteral("朝2回目 低"), number},
        {QStringLiteral("朝2回目 脈数"), number},
        {QStringLiteral("夕1回目 高"), number},
        {QStringLiteral("夕1回目 低"), number},
        {QStringLiteral("夕1回目 脈数"), number},
        {QStringLiteral("夕2回目 高"), number},
        {QStringLiteral("夕2回目 低"), number},
        {QStringLiteral("夕2回目 脈数"), number},
        {QStringLiteral("体重"), number},
        {QStringLiteral("足がむくんだ"), mark},
        {QStringLiteral("服薬 夜"), mark},
        {QStringLiteral("メモ"), QStringLiteral("↑↓キーで前回のメモをコピーします")},
    };
    for (const auto &field : expected)
        QVERIFY2(named.contains(field), qPrintable(field.first));
    QStringList names;
    for (const auto &node : std::as_const(named))
        names.append(node.first);
    for (const char16_t *control : {u"記録の一覧", u"印刷する記録の一覧", u"閉じる"})
        QVERIFY2(names.contains(QString::fromUtf16(control)), qPrintable(QString::fromUtf16(control)));
}

// At start the keys are in the first empty reading, and so is the focus
// a reader was told of last and the focus it finds when it asks.
void TestAtSpi::focusAtStartIsTheReadingWithTheKeys()
{
    const Ref reading = find(QStringLiteral("朝1回目 高"));
    QVERIFY(!reading.path.isEmpty());
    QVERIFY2(settled(reading), qPrintable(focusedSince(0).join(QLatin1Char(','))));
    const QStringList focused = focusedSince(0);
    QVERIFY(!isFocused(find(QStringLiteral("日付"))));
    // Once the reading was told, no other box was: the date field the keys
    // passed through is not spoken after it.
    const QStringList fromReading = focused.mid(focused.indexOf(QStringLiteral("朝1回目 高")));
    QCOMPARE(fromReading.count(QStringLiteral("朝1回目 高")), fromReading.size());
}

// Up on the empty reading sets and saves 141: the reader hears "141" from
// the field with the keys, the focus stays there, and neither the start
// nor the save's reload of the hidden print page's grid told of a focus in
// that grid.
void TestAtSpi::steppedValueIsSpokenAndNothingHiddenTakesTheFocus()
{
    constexpr quint32 Up = 0xff52; // XK_Up
    const Ref reading = find(QStringLiteral("朝1回目 高"));
    QVERIFY(!reading.path.isEmpty());
    const qsizetype before = m_events.size();
    pressKey(Up);
    const auto spoken = [&] {
        for (qsizetype i = before; i < m_events.size(); ++i) {
            const Event &event = m_events.at(i);
            if (event.source == reading && event.kind == QLatin1String("text-insert")
                && event.text == QLatin1String("141"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(spoken(), Waits::Deadline);
    QVERIFY2(settled(reading), qPrintable(focusedSince(before).join(QLatin1Char(','))));

    const QString hiddenGrid = QStringLiteral("印刷する記録の一覧");
    for (const Event &event : std::as_const(m_events)) {
        if (event.kind != QLatin1String("focused") || event.detail != 1)
            continue;
        QVERIFY(property(event.source, QStringLiteral("Name")) != hiddenGrid);
        const QDBusMessage parent = call(event.source, QStringLiteral("org.freedesktop.DBus.Properties"),
                                         QStringLiteral("Get"), {AccessibleInterface, QStringLiteral("Parent")});
        const Ref owner = refFrom(parent.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>());
        QVERIFY(property(owner, QStringLiteral("Name")) != hiddenGrid);
    }
}

// After each move the last focus a reader was told of is the field that
// holds the keys, and the field says so when asked.
void TestAtSpi::focusFollowsTheKeys_data()
{
    QTest::addColumn<quint32>("key");
    QTest::addColumn<QString>("focus");

    constexpr quint32 Return = 0xff0d;
    constexpr quint32 Tab = 0xff09;
    constexpr quint32 Escape = 0xff1b;
    QTest::newRow("Return saves and moves on") << Return << "朝1回目 低";
    QTest::newRow("Tab on") << Tab << "朝1回目 脈数";
    QTest::newRow("Escape back") << Escape << "朝1回目 低";
}

void TestAtSpi::focusFollowsTheKeys()
{
    QFETCH(quint32, key);
    QFETCH(QString, focus);
    const Ref field = find(focus);
    QVERIFY(!field.path.isEmpty());
    const qsizetype before = m_events.size();
    pressKey(key);
    QVERIFY2(settled(field), qPrintable(focusedSince(before).join(QLatin1Char(','))));
}

QTEST_GUILESS_MAIN(TestAtSpi)
#include "tst_atspi.moc"
