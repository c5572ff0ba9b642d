#pragma once
#include "store/Sql.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

class RecordList;
class Store;

// Reloads the record list from the record table with the where/order
// clause in force (swh) and announces it, so a page that shows the current
// record follows whoever reloaded; and finds the next record number.
class RecordLoader
{
public:
    using Listener = std::function<void()>;

    RecordLoader(Store &store, RecordList &list);

    // Selects the rows (in the date order the newest days, the older ones
    // as they are looked at; under another clause every row), lays out the
    // column widths from the dictionary, then runs the listeners in the order they were added.
    // A failure throws AppError.
    void reload();
    // After one record number was written or deleted: the list takes that
    // number's rows from the file in place and the listeners run, as after
    // a reload in the date order; a list read under another clause, or
    // rows only a reload can place, are read whole again in the date
    // order. A failure throws AppError.
    void refresh(const QString &number);
    void addListener(Listener listener) { m_listeners.append(std::move(listener)); }
    // The where/order clause of the last reload: what the list shows.
    const Sql &clause() const { return m_clause; }

    qlonglong nextNumber();

private:
    Store &m_store;
    RecordList &m_list;
    QList<Listener> m_listeners;
    Sql m_clause;
};
