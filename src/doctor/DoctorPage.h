#pragma once
#include "doctor/DoctorFigures.h"
#include "page/DateRange.h"
#include "page/PageWiring.h"
#include "page/WindowPage.h"
#include "store/LogSettings.h"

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
class TrendView;

// The doctor's page: the period in its two date fields, the figures of the
// period's days read through one query of their own (the record list and
// the other pages' range stay as they are), the chart and the summary
// table, and the summary print; the patient's name and the target, read
// from the log at start and written to it when changed. The window hands
// it the page widget; the page connects its controls itself.
class DoctorPage : public WindowPage
{
public:
    DoctorPage(DoctorPageWidget &page, Store &store, PageHost &host);

    QWidget *widget() const override;
    QList<QWidget *> controls() const override;
    void start() override { udpd1(1); }
    void shown() override { pageShown(); }

    // With id 1: the default period, the 28 days ending today, and the
    // log's settings.
    void udpd1(int id);
    // The page was brought up: its figures are read afresh.
    void pageShown();

    void pd1dt1EEnter();
    void pd1dt1EExit();
    void pd1dt1EKeyDown(int key, Qt::KeyboardModifiers mods);
    void pd1dt2EEnter();
    void pd1dt2EExit();
    void pd1dt2EKeyDown(int key, Qt::KeyboardModifiers mods);
    // The name and the target: Return applies and moves on, leaving
    // without it keeps what is stored; the arrow keys step the target.
    void pd1nmEEnter();
    void pd1nmEExit();
    void pd1nmEKeyDown(int key, Qt::KeyboardModifiers mods);
    void pd1tgEEnter();
    void pd1tgEExit();
    void pd1tgEKeyDown(int key, Qt::KeyboardModifiers mods);
    // Keys on the page's other controls.
    void controlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers mods);
    void pd1skCClick();
    void pd1plsCClick();
    void pd1prtBClick();

    const DoctorFigures &figures() const { return m_figures; }
    const LogSettings &settings() const { return m_settings; }

private:
    void wire();
    void applyPeriod();
    void readSettings();
    void showSettings();
    void saveSettings(const LogSettings &changed);
    void applyTarget();
    void showFigures();
    void drawTrend();
    void showTable();

    DoctorPageWidget &m_page;
    Store &m_store;
    PageHost &m_host;
    DateRange m_range;
    QAbstractButton *m_leaveOutFirst;
    QAbstractButton *m_pulse;
    QTableWidget *m_table;
    QLabel *m_conclusion;
    QLabel *m_outside;
    QLineEdit *m_name;
    QLineEdit *m_target;
    QLabel *m_settingsNote;
    QWidget *m_chartBox;
    TrendView *m_trend = nullptr; // made at the first drawing, owned by the box
    LogSettings m_settings;
    QList<QStringList> m_rows; // the period's rows as last read
    DoctorFigures m_figures;
    PageWiring m_wiring;
};
