#pragma once
#include "RecordRows.h"
#include "RecordingNotifier.h"
#include "TempWorkDir.h"
#include "monitor/MonitorImport.h"
#include "store/RecordList.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QSqlQuery>
#include <QTest>

// One log in a working directory of its own, with the import of readings
// as the window holds them.
struct MonitorLog
{
    MonitorLog()
    {
        store.uqCdb();
        store.swh = Store::numberOrder();
        loader.reload();
    }

    // Every stored record, each as its column texts joined by '|'.
    QStringList rows() const
    {
        QStringList out;
        for (const QStringList &cells : RecordRows::read(dm.csq()))
            out << cells.join(QLatin1Char('|'));
        return out;
    }

    void add(const QString &sql)
    {
        QSqlQuery q(dm.csq());
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }

    TempWorkDir dir;
    RecordingNotifier notifier;
    Tdm dm;
    Store store{dm, &notifier};
    RecordList list;
    RecordLoader loader{store, list};
    MonitorImport import{store, loader};
};
