#pragma once
#include "monitor/MonitorReading.h"
#include "monitor/SlotRule.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class RecordLoader;
class Store;

// What an import of readings did, for the closing message.
struct MonitorImportResult
{
    SlotPlan plan; // the counts of readings left out, and the days read
    int stored = 0; // readings written into empty slots
    int alike = 0; // slots already holding the same values
    int kept = 0; // slots holding other values: the log's are kept
    QStringList notes; // what the way in counted, one line each
};

// Writes readings taken by a monitor into the log by the slot rule: only
// empty slots are filled, a day the log holds keeps every filled value.
// Every record goes through the statement builder, so a save's checks
// apply, and the whole import is one transaction: any failure throws
// AppError and nothing at all is stored.
class MonitorImport
{
public:
    MonitorImport(Store &store, RecordLoader &loader);

    // Stores the readings, checked against now, then reloads the record
    // list with the clause it shows.
    MonitorImportResult importReadings(const QList<MonitorReading> &readings, const QDateTime &now);
    // Reads the monitor app's CSV export and stores its readings.
    MonitorImportResult importCsv(const QString &path, const QDateTime &now);

    // The closing message under its title.
    static QString summary(const QString &title, const MonitorImportResult &result);

private:
    void write(const SlotPlan &plan, MonitorImportResult &result);
    void writeDay(const QDate &day, QList<SlotPlacement>::const_iterator from, QList<SlotPlacement>::const_iterator to,
                  qlonglong &next, MonitorImportResult &result);
    void run(const QString &day);

    Store &m_store;
    RecordLoader &m_loader;
    QHash<QString, qlonglong> m_days;
};
