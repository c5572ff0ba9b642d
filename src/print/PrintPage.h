#pragma once
#include "page/DateRange.h"
#include "page/PageWiring.h"
#include "page/WindowPage.h"
#include "print/PrintRun.h"

#include <QString>
#include <Qt>

class PageHost;
class QAbstractButton;
class QLineEdit;
class QWidget;
class RecordList;
class RecordLoader;
class Store;

// The print page: the range of days to print in its two date fields, the
// keys of those fields and of the print button, and the print run. The
// range narrows the one record list that both grids and the report show.
// It finds its controls in the window's form by their object names and
// connects them itself.
class PrintPage : public WindowPage
{
public:
    PrintPage(QWidget *root, Store &store, RecordList &list, RecordLoader &loader, PageHost &host);

    QWidget *widget() const override { return m_controls.front(); }
    QList<QWidget *> controls() const override { return m_controls; }
    void start() override { udpc1(1); }

    // 1 sets the default range: from the first of the previous month on.
    void udpc1(int id);

    void pc1dt1EEnter();
    void pc1dt1EExit();
    void pc1dt1EKeyDown(int key, Qt::KeyboardModifiers mods);
    void pc1dt2EEnter();
    void pc1dt2EExit();
    void pc1dt2EKeyDown(int key, Qt::KeyboardModifiers mods);
    void pc1prtBKeyDown(int key, Qt::KeyboardModifiers mods);
    void pc1prtBClick();

    const PrintRun &printRun() const { return m_run; }

private:
    void setDefaultRange();
    void applyRange();

    void wire();

    Store &m_store;
    RecordList &m_list;
    RecordLoader &m_loader;
    PageHost &m_host;
    QList<QWidget *> m_controls;
    DateRange m_range;
    QAbstractButton *m_print;
    PrintRun m_run;
    PageWiring m_wiring;
};
