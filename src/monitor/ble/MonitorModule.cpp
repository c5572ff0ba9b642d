// The module's one entry point, which the program finds by name when
// 機器から読込 is first used: the dialog, searching at once.
#include "monitor/ble/MonitorDialog.h"

extern "C" Q_DECL_EXPORT void bplgReadMonitor(MonitorImport &import, QWidget *parent)
{
    MonitorDialog dialog(import, parent);
    dialog.search();
    dialog.exec();
}
