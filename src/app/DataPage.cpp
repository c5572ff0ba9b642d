/*
 * Makes the export, the CSV import with its action and the monitor import, then finds the page's
 * controls by object name and ties the three buttons to them. The action holds a reference to the
 * CSV import and a bare pointer to the monitor import; this page owns both.
 */
#include "app/DataPage.h"

#include "app/CsvImportAction.h"
#include "app/MonitorModule.h"
#include "export/CsvExport.h"
#include "export/CsvImport.h"
#include "monitor/MonitorImport.h"
#include "page/PageControls.h"
#include "page/PageHost.h"

#include <QAbstractButton>

DataPage::DataPage(QWidget *root, Store &store, RecordLoader &loader, PageHost &host)
    : m_window(root->window()),
      m_export(std::make_unique<CsvExport>(store, host)),
      m_import(std::make_unique<CsvImport>(store, loader)),
      m_importAction(std::make_unique<CsvImportAction>(m_window, *m_import, host)),
      m_monitorImport(std::make_unique<MonitorImport>(store, loader)),
      m_wiring(host)
{
    m_importAction->setMonitorImport(m_monitorImport.get());
    // The tab, its panel and the buttons, as Tab walks them.
    for (const char *name : {"bts", "pb01P"})
        m_controls.append(PageControls::child<QWidget>(root, name));
    const struct
    {
        const char *name;
        PageWiring::Handler click;
    } buttons[] = {
        {"p01b01B", [this] { m_export->uqpb1(1); }},
        {"p01b02B", [this] { m_importAction->p01b02BClick(); }},
        {"p01b03B", [this] { readMonitor(); }},
    };
    // The buttons go in after the tab and its panel, because widget() returns the front of
    // m_controls.
    for (const auto &button : buttons) {
        auto *control = PageControls::child<QAbstractButton>(root, button.name);
        m_controls.append(control);
        m_wiring.click(control, button.click);
    }
}

// Defined here because the header only forward-declares the types its unique_ptrs delete.
DataPage::~DataPage() = default;

void DataPage::readMonitor()
{
    MonitorModule::readMonitor(*m_monitorImport, m_window);
}
