/*
 * Fetches the module's entry point and calls it; Entry must match the exported function's
 * signature, which the cast cannot check.
 */
#include "app/MonitorModule.h"

#include "core/ProgramModule.h"

namespace MonitorModule {

void readMonitor(MonitorImport &import, QWidget *parent)
{
    using Entry = void (*)(MonitorImport &, QWidget *);
    const auto entry =
        reinterpret_cast<Entry>(ProgramModule::entry(FileName, "bplgReadMonitor", QStringLiteral("機器から読込")));
    entry(import, parent);
}

} // namespace MonitorModule
