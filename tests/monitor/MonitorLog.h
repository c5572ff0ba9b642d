#pragma once
#include "StoreLog.h"
#include "monitor/MonitorImport.h"

// A log with the import of readings as the window holds it: the record
// list loaded in record number order.
struct MonitorLog : StoreLog
{
    MonitorLog()
    {
        store.swh = Store::numberOrder();
        loader.reload();
    }

    MonitorImport import{store, loader};
};
