#pragma once
#include "ModalCatcher.h"
#include "TempWorkDir.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <Qt>
#include <memory>

class QLineEdit;
class QLabel;
class QWidget;
class TBPLGF;
class Tdm;

// The real window in a temporary working directory with today fixed:
// started as the program starts it, driven with real key events, its
// message boxes caught and recorded.
class WindowHarness
{
public:
    explicit WindowHarness(const QDate &today = QDate(2024, 5, 10));
    ~WindowHarness();

    // Writes rows into SQDB.DB before the start, each a whole row as row()
    // builds it; an empty text is NULL.
    void seed(const QStringList &rows);
    // Runs statements on SQDB.DB through a connection of its own, as another
    // program would; a statement that fails fails the test.
    void execOutside(const QStringList &statements);
    void start();
    // Closes the window and starts a new one on the same directory.
    void restart();

    TBPLGF &window() { return *m_window; }
    QWidget *widget(const char *name) const;
    QLineEdit *edit(const char *name) const;
    QLabel *label(const char *name) const;
    QString text(const char *name) const;
    QWidget *focused() const;
    QString focusedName() const;

    void key(const char *name, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void keyToFocused(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void type(const char *name, const QString &text); // replaces the field's text by typing
    // Types into the focused control as it stands, without selecting first.
    void typeToFocused(const QString &text);
    // Replaces the field's text as an input method commits a text: no key
    // events, no Return.
    void commit(const char *name, const QString &text);
    // A mouse click on a row of a grid, on its date.
    void clickRow(const char *grid, int row);
    // A mouse click on a tab of the tab control pc.
    void clickTab(int index);
    void focus(const char *name); // as a mouse click would

    // The stored rows, as "CNT|DT|...|MEM" in CNT order, each value as
    // SQLite writes it as text.
    QStringList storedRows() const;
    QString storedRow(int cnt) const;
    // The entry page in the same form: record number, date, the twenty fields.
    QString pageRow() const;
    // The dates a grid shows, top to bottom.
    QStringList gridDates(const char *grid) const;

    // A row in that form: the given columns set, the others empty. The
    // columns are "NAME=value" words, as in "KA1H=128 MEM=memo"
    // (RecordRows::day).
    static QString row(int cnt, const QString &dt, const QString &columns = QString());
    // The row with the given columns replaced.
    static QString withColumns(const QString &row, const QString &columns);

    // Names the file in a file dialog, folder and name, for its accept.
    // selectFile() alone keeps the typed name while the name field has the
    // focus, which depends on when the dialog was activated.
    static void chooseFile(QWidget *fileDialog, const QString &path);

    ModalCatcher &modals() { return *m_modals; }
    const TempWorkDir &dir() const { return m_dir; }

private:
    void reactivate();

    TempWorkDir m_dir;
    std::unique_ptr<ModalCatcher> m_modals;
    std::unique_ptr<TBPLGF> m_window;
    std::unique_ptr<Tdm> m_dm;
};
