#pragma once
#include "page/PageWiring.h"
#include "page/WindowPage.h"

#include <memory>

class CsvExport;
class CsvImport;
class CsvImportAction;
class MonitorImport;
class PageHost;
class RecordLoader;
class Store;

// The page "CSVファイル書出": the CSV export, the CSV import and the
// readings from a monitor, each behind its button. It finds its controls in
// the window's form by their object names and connects them itself.
class DataPage : public WindowPage
{
public:
    DataPage(QWidget *root, Store &store, RecordLoader &loader, PageHost &host);
    ~DataPage() override;

    QWidget *widget() const override { return m_controls.front(); }
    QList<QWidget *> controls() const override { return m_controls; }
    void start() override {}

    CsvImportAction &importAction() { return *m_importAction; }

private:
    void readMonitor();

    QWidget *m_window;
    QList<QWidget *> m_controls;
    std::unique_ptr<CsvExport> m_export;
    std::unique_ptr<CsvImport> m_import;
    std::unique_ptr<CsvImportAction> m_importAction;
    std::unique_ptr<MonitorImport> m_monitorImport;
    PageWiring m_wiring;
};
