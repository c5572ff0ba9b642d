#pragma once
#include "doctor/DoctorFigures.h"

#include <QList>
#include <QStringList>
#include <Qt>

class DoctorPageWidget;
class PageHost;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;
class Store;

// The doctor's page: the period in its two date fields, the figures of the
// period's days read through one query of their own (the record list and
// the other pages' range stay as they are), the chart and the summary
// table, and the summary print. The window hands it the page widget and
// runs its handlers through its guard.
class DoctorPage
{
public:
    DoctorPage(DoctorPageWidget &page, Store &store, PageHost &host);

    // With id 1: the default period, the 28 days ending today.
    void udpd1(int id);
    // The page was brought up: its figures are read afresh.
    void pageShown();

    void pd1dt1EEnter();
    void pd1dt1EExit();
    void pd1dt1EKeyDown(int key, Qt::KeyboardModifiers mods);
    void pd1dt2EEnter();
    void pd1dt2EExit();
    void pd1dt2EKeyDown(int key, Qt::KeyboardModifiers mods);
    // Keys on the page's other controls.
    void controlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers mods);
    void pd1skCClick();
    void pd1plsCClick();
    void pd1prtBClick();

    const DoctorFigures &figures() const { return m_figures; }

private:
    void enterDate(QLineEdit *field);
    void leaveDate(QLineEdit *field);
    void stepDate(QLineEdit *field, int key, Qt::KeyboardModifiers mods);
    void applyPeriod();
    void showFigures();
    void showTable();

    DoctorPageWidget &m_page;
    Store &m_store;
    PageHost &m_host;
    QWidget *m_pageControl;
    QLineEdit *m_start;
    QLineEdit *m_end;
    QAbstractButton *m_leaveOutFirst;
    QAbstractButton *m_pulse;
    QTableWidget *m_table;
    QLabel *m_outside;
    QList<QStringList> m_rows; // the period's rows as last read
    DoctorFigures m_figures;
};
