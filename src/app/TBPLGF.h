#pragma once
#include "page/PageHost.h"

#include <QList>
#include <QMainWindow>
#include <memory>
#include <vector>

namespace Ui {
class TBPLGF;
}
class CsvImportAction;
class DataPage;
class DoctorPage;
class DoctorPageWidget;
class EntryPage;
class WindowPage;
class PrintPage;
class RecordGrid;
class RecordList;
class RecordLoader;
class Store;
class Tdm;

// The main window: the layout, the pages it hosts (each wires its own
// controls), the window-wide keys, the shared visual rules (tab colours,
// yellow row, focus colour, hint line, control order), the start-up on the
// first activation and the one guard that every handler runs through.
class TBPLGF : public QMainWindow, public PageHost
{
    Q_OBJECT
public:
    explicit TBPLGF(QWidget *parent = nullptr);
    ~TBPLGF() override;

    // The data module, created after the window; used from the first
    // activation on.
    void attach(Tdm &dm);

    Store &store() { return *m_store; }
    RecordList &recordList() { return *m_list; }
    EntryPage &entryPage() { return *m_entry; }
    PrintPage &printPage() { return *m_print; }
    CsvImportAction &csvImport();
    DoctorPage &doctorPage() { return *m_doctor; }

    void inform(const QString &text) override;
    void setBusy(bool busy) override;
    void focusControl(QWidget *control) override;
    void focusNext(QWidget *from) override;
    void focusPrevious(QWidget *from) override;
    void setHint(const QString &text) override;
    void setFocusColour(QWidget *edit, bool focused) override;
    bool confirm(const QString &question) override;
    void runGuarded(const std::function<void()> &handler) override;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template<typename Handler>
    void guard(Handler &&handler);
    void showError(const QString &text);

    void scrollForm();
    void fitToScreen();
    void FormActivate();
    void setIcons();
    void clearPlaceholders();
    void FormClose();
    bool mayClose();
    void plainUnfocusedFields();
    void pcDrawTab();
    void setUpGrid(RecordGrid *grid, const QStringList &titles, QWidget *escapeTarget);
    void syncGrids(int row);
    void layOutColumns();
    template<typename P>
    P *addPage(std::unique_ptr<P> page);
    void listControls();
    void moveFocus(QWidget *from, int direction);
    void switchPage(int step);

    std::unique_ptr<Ui::TBPLGF> ui;
    Tdm *m_dm = nullptr;
    std::unique_ptr<Store> m_store;
    RecordList *m_list;
    std::unique_ptr<RecordLoader> m_loader;
    DoctorPageWidget *m_doctorPage;
    std::vector<std::unique_ptr<WindowPage>> m_pages; // in the order they were added
    EntryPage *m_entry = nullptr;
    DataPage *m_data = nullptr;
    PrintPage *m_print = nullptr;
    DoctorPage *m_doctor = nullptr;
    QList<QWidget *> m_controls; // every control but the labels, depth first
    int m_busy = 0;
    bool m_syncing = false;
    bool m_startFailed = false;
    // The icons wait for the first paint after the start-up's load.
    bool m_iconsDue = false;
    bool m_iconsSet = false;
};
