/*
 * Drives the program's main window in a test and reads back what it shows and what it has stored.
 * seed() is optional and comes first; start() then builds a window with its Tdm and waits for the
 * start-up, after which the input methods act on controls found by object name. Methods that look
 * at or change SQDB.DB from outside use short-lived connections of their own, so they see only
 * what the window has committed.
 */
#include "WindowHarness.h"

#include "RecordRows.h"
#include "Waits.h"
#include "app/TBPLGF.h"
#include "entry/EntryPage.h"
#include "entry/steppers/Clock.h"
#include "store/RecordList.h"
#include "store/Tdm.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

WindowHarness::WindowHarness(const QDate &today)
    : m_modals(std::make_unique<ModalCatcher>())
{
    Clock::setToday(today);
}

WindowHarness::~WindowHarness()
{
    // The window goes before the Tdm it is attached to. Left to the members' own order, m_dm would
    // be destroyed first, being declared last. The clock is reset after both, so a closing window
    // still has the fixed day.
    m_window.reset();
    m_dm.reset();
    Clock::reset();
}

void WindowHarness::seed(const QStringList &rows)
{
    // Start once to get the dictionary and the table, then write the rows.
    {
        // Connecting is enough for SQLite to make the file, and the block closes it again before
        // the window opens it.
        Tdm dm;
        dm.connect(QStringLiteral("SQDB.DB"));
    }
    start();
    // The window and its Tdm are gone before the rows are written, so the test has to call start()
    // itself after seed() to get a window that reads them.
    m_window->close();
    m_window.reset();
    m_dm.reset();
    const QString name = QStringLiteral("seed");
    {
        // The inner block ends the life of the query and the handle before removeDatabase(), which
        // wants neither in use. execOutside() and storedRows() do the same.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_dir.file(QStringLiteral("SQDB.DB")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // One transaction: a long log is written at once.
        QVERIFY(db.transaction());
        // What the start-up wrote goes first, so that the table holds the given rows alone.
        QVERIFY(q.exec(QStringLiteral("delete from IBPLG")));
        const QString error = RecordRows::insert(db, rows);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void WindowHarness::execOutside(const QStringList &statements)
{
    const QString name = QStringLiteral("outside");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_dir.file(QStringLiteral("SQDB.DB")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // No transaction is opened here, so each statement commits by itself unless the list
        // brings its own begin and commit. Those before a failing one stay in the file. A change
        // committed here also moves the count that Tdm::dataVersion() reads on the window's
        // connection.
        for (const QString &sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void WindowHarness::start()
{
    // attach() comes before show(), because the first activation runs the start-up, which needs
    // the database. The wait below takes the date field as filled once it shows something other
    // than its own name, p01dtE.
    m_window = std::make_unique<TBPLGF>();
    m_dm = std::make_unique<Tdm>();
    m_window->attach(*m_dm);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // The first activation runs the start-up; a failed one shows a box
    // instead, which the catcher closes.
    QVERIFY(QTest::qWaitFor([this] { return text("p01dtE") != QLatin1String("p01dtE") || m_modals->count() > 0; },
                            Waits::Deadline));
    QCoreApplication::processEvents();
}

void WindowHarness::restart()
{
    m_window->close();
    m_window.reset();
    m_dm.reset();
    start();
}

QWidget *WindowHarness::widget(const char *name) const
{
    QWidget *w = m_window->findChild<QWidget *>(QLatin1String(name));
    // Callers use the result unchecked, so a misspelt name stops the whole test program here and
    // tells which name it was.
    if (!w)
        qFatal("no control %s", name);
    return w;
}

QLineEdit *WindowHarness::edit(const char *name) const
{
    // Null when the control is of another kind; text() relies on this to try a field first and a
    // label next.
    return qobject_cast<QLineEdit *>(widget(name));
}

QLabel *WindowHarness::label(const char *name) const
{
    return qobject_cast<QLabel *>(widget(name));
}

QString WindowHarness::text(const char *name) const
{
    if (QLineEdit *e = edit(name))
        return e->text();
    if (QLabel *l = label(name))
        return l->text();
    // A control that is neither field nor label reads as empty, which looks the same as an empty
    // field.
    return QString();
}

QWidget *WindowHarness::focused() const
{
    return QApplication::focusWidget();
}

QString WindowHarness::focusedName() const
{
    // The tab control's focus sits in its tab bar.
    for (QWidget *w = focused(); w; w = w->parentWidget()) {
        // Unnamed widgets and Qt's inner ones are passed over on the way up: from the tab bar,
        // whose name starts with qt_, the walk reaches its parent and returns "pc".
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    }
    return QString();
}

void WindowHarness::key(const char *name, int key, Qt::KeyboardModifiers mods)
{
    // The key goes to the named control whether or not it holds the focus; keyToFocused() sends it
    // where a user's key would go.
    QTest::keyClick(widget(name), Qt::Key(key), mods);
    reactivate();
}

void WindowHarness::keyToFocused(int key, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(focused(), Qt::Key(key), mods);
    reactivate();
}

void WindowHarness::reactivate()
{
    // The offscreen platform leaves no window active when a message box
    // closes; a desktop gives the activation back to the window.
    if (!QApplication::activeWindow() && m_window->isVisible())
        QApplication::setActiveWindow(m_window.get());
}

void WindowHarness::type(const char *name, const QString &text)
{
    QLineEdit *e = edit(name);
    // Select and Backspace clear the field through a key event, as a user would, so an empty text
    // just empties it. The focus is not moved here.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    for (const QChar c : text) {
        // Key codes exist for ASCII only; other characters come as text
        // alone, as an input method commits them.
        if (c.unicode() < 0x80)
            QTest::keyClick(e, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void WindowHarness::typeToFocused(const QString &text)
{
    // The focused control is looked up again for every character, so typing follows the focus if a
    // character moves it.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(focused(), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void WindowHarness::commit(const char *name, const QString &text)
{
    QLineEdit *e = edit(name);
    // The commit string takes the place of the selection; without selecting all first it would be
    // inserted into the old text.
    e->selectAll();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(e, &event);
}

void WindowHarness::clickRow(const char *grid, int row)
{
    auto *view = qobject_cast<QTableView *>(widget(grid));
    const QModelIndex index = view->model()->index(row, m_window->recordList().fieldIndex(QStringLiteral("DT")));
    // Scrolling comes before visualRect(): a row out of view has a rectangle outside the viewport,
    // and the click would miss it.
    view->scrollTo(index);
    // The press gives the grid the focus, which QTest's click alone does not.
    view->setFocus(Qt::MouseFocusReason);
    // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    QCoreApplication::processEvents();
    reactivate();
}

void WindowHarness::clickTab(int index)
{
    QTabBar *bar = qobject_cast<QTabWidget *>(widget("pc"))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    QCoreApplication::processEvents();
    reactivate();
}

void WindowHarness::focus(const char *name)
{
    // The reason matters: a line edit selects its text when reached by Tab but not by mouse, so
    // typing afterwards does not replace what is there.
    widget(name)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    reactivate();
}

QStringList WindowHarness::storedRows() const
{
    QStringList out;
    const QString name = QStringLiteral("check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_dir.file(QStringLiteral("SQDB.DB")));
        // QVERIFY cannot be used in a function that returns a value, so a file that does not open
        // gives an empty list.
        if (db.open()) {
            for (const QStringList &cells : RecordRows::read(db))
                out << cells.join(QLatin1Char('|'));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

QString WindowHarness::storedRow(int cnt) const
{
    for (const QString &row : storedRows()) {
        // The whole first cell is compared, so 1 does not find the row that starts with "12|".
        if (row.section(QLatin1Char('|'), 0, 0) == QString::number(cnt))
            return row;
    }
    return QString();
}

QString WindowHarness::pageRow() const
{
    // The cells follow the order of a stored row, number and date first, so that a test can
    // compare the page with storedRow() directly.
    QStringList cells{text("p01cntL"), text("p01dtE")};
    for (const QLineEdit *field : m_window->entryPage().valueFields())
        cells << field->text();
    return cells.join(QLatin1Char('|'));
}

QStringList WindowHarness::gridDates(const char *grid) const
{
    auto *view = qobject_cast<QTableView *>(widget(grid));
    const int column = m_window->recordList().fieldIndex(QStringLiteral("DT"));
    QStringList dates;
    // The dates come from the model and not from the screen, so rows scrolled out of view are
    // included.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        dates << view->model()->index(row, column).data().toString();
    return dates;
}

void WindowHarness::chooseFile(QWidget *fileDialog, const QString &path)
{
    auto *files = qobject_cast<QFileDialog *>(fileDialog);
    QVERIFY(files);
    const QFileInfo file(path);
    files->setDirectory(file.absolutePath());
    // Qt's own dialog has a field of this name and a native one does not, so the check fails if
    // the program shows the platform's dialog. The folder is already set, so the field takes the
    // bare name: for "out/a.csv" that is "a.csv".
    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(file.fileName());
}

QString WindowHarness::row(int cnt, const QString &dt, const QString &columns)
{
    return RecordRows::day(cnt, dt, columns);
}

QString WindowHarness::withColumns(const QString &row, const QString &columns)
{
    return RecordRows::withColumns(row, columns);
}
