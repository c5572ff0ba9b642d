#pragma once
#include "RecordRows.h"
#include "RecordingNotifier.h"
#include "TempWorkDir.h"
#include "store/RecordList.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QSqlQuery>
#include <QTest>

// One log in a working directory of its own, as the window holds it: the
// store on a new file, the record list and its loader. What the opening
// told is cleared, so a test sees only what it caused.
struct StoreLog
{
    StoreLog()
    {
        store.uqCdb();
        notifier.messages.clear();
    }

    // Every stored record as RecordRows gives it, joined by '|'.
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
};
