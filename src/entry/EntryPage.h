#pragma once
#include "page/PageWiring.h"
#include "page/WindowPage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>

class DayRecord;
class PageHost;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QWidget;
class RecordList;
class RecordLoader;
class Store;

// The entry page: one day's record between the record list and the page's
// controls (load, clear, save, mode), and the keys of its date and value
// fields and of the record list's grid. It finds its controls in the
// window's form by their object names and connects them itself.
class EntryPage : public WindowPage
{
public:
    EntryPage(QWidget *root, Store &store, RecordList &list, RecordLoader &loader, PageHost &host);

    QWidget *widget() const override { return m_controls.front(); }
    QList<QWidget *> controls() const override;
    // Clears the page before the first load, which follows when the date
    // field shows today and takes the keys.
    void start() override;
    void takeKeys() override;

    // 1 reload the record list, 2 save the shown day, 3 next record number.
    void uqpa1(int id);
    // 1 clear the page to today, 2 load the list's current record.
    void udpa1(int id);
    // Focuses the first reading still to be filled in (the first load only).
    void udsel();

    // Saves what was typed or stepped on the shown day and not saved yet,
    // before the page leaves the day or the window closes. A refused save
    // throws AppError with the reason, false when the date was told to be
    // checked; either way the page keeps the day with what was typed.
    bool saveTypedValues();
    // Goes to the day of a row of the record list, as typing its date would,
    // and gives the keys to its first empty reading.
    void goToListedDay(int row);

    void p01dtEEnter();
    void p01dtEExit();
    void p01dtEKeyDown(int key, Qt::KeyboardModifiers mods);

    // The value fields' handlers, by their place in the field table.
    void fieldEnter(int index);
    void fieldExit(int index);
    void fieldKeyDown(int index, int key, Qt::KeyboardModifiers mods);

    QLineEdit *dateField() const { return m_date; }
    const QList<QLineEdit *> &valueFields() const { return m_values; }

private:
    void wire(QAbstractItemView *grid);
    void showReloaded();
    void save();
    void nextRecordNumber();
    void clear();
    void load();

    bool normaliseDate();
    void goToDay(const QString &date);
    void showNewDay();
    bool leaveEditedDate(bool confirming);
    bool leaveDayFor(const QString &date);
    bool hasTypedValues() const;
    void focusFirstEmptyReading();
    int firstToFill() const;
    bool passedOver(int reading) const;
    DayRecord shownRecord() const;
    void deleteDay();
    std::optional<QString> previousValue(const QString &column);
    QString startValue(int index);
    void readTypedFields();
    void stepValue(int index, int key);
    void refuseSave(const QString &reason);

    Store &m_store;
    RecordList &m_list;
    RecordLoader &m_loader;
    PageHost &m_host;
    QWidget *m_pageControl;
    QLineEdit *m_date;
    QLabel *m_cnt;
    QLabel *m_mode; // 新規 for a day without a record, 修正 for a stored one
    QLabel *m_firstLoad; // "s" until the first load after start-up
    QList<QLineEdit *> m_values;
    // The value fields' texts as the shown day is stored: what they showed
    // when it was loaded or saved, all empty for a day without a record.
    QStringList m_storedValues;
    // The day the page shows: a stored record or a day without one. The
    // date field differs from it only while a typed date is unconfirmed.
    QString m_shownDate;
    QList<QWidget *> m_controls; // the tab, its panels and the grid; the fields follow in controls()
    PageWiring m_wiring;
};
