#include "store/RecordLoader.h"

#include "core/AppError.h"
#include "core/Notifier.h"
#include "store/RecordFields.h"
#include "store/RecordList.h"
#include "store/Store.h"

#include <limits>

RecordLoader::RecordLoader(Store &store, RecordList &list)
    : m_store(store),
      m_list(list)
{
}

void RecordLoader::reload()
{
    BusyScope busy(m_store.notifier());
    m_store.stnm = Store::RecordTable;
    m_clause = m_store.swh;
    // In the date order the list reads the days as they are looked at.
    const bool dateOrdered = m_clause == Sql(Store::dateOrder());
    if (dateOrdered)
        m_store.swh.clear();
    m_store.ucSql(1);
    m_store.swh = m_clause;
    // The list runs a statement's text only: a clause with values would
    // lose them.
    if (!m_store.sqw.values.isEmpty())
        throw AppError(QStringLiteral("記録の一覧の条件に値が結び付けられています: %1").arg(m_store.sqw.text));
    if (dateOrdered)
        m_list.reloadRecent(m_store.dm().csq(), m_store.sqw.text);
    else
        m_list.reload(m_store.dm().csq(), m_store.sqw.text);
    QList<int> widths;
    for (const DictColumn &column : std::as_const(m_store.dm().qst))
        widths.append(column.displayWidth);
    m_list.setDisplayWidths(widths);
    for (const Listener &listener : std::as_const(m_listeners))
        listener();
}

void RecordLoader::refresh(const QString &number)
{
    const Sql order(Store::dateOrder());
    bool placed = false;
    if (m_clause == order) {
        m_store.stnm = Store::RecordTable;
        Sql clause = Store::numberIs(number);
        clause.text += order.text;
        m_store.swh = clause;
        m_store.ucSql(1);
        m_store.swh = order;
        placed = m_list.refresh(m_store.dm().csq(), m_store.sqw, number);
    }
    m_store.swh = order;
    if (!placed) {
        reload();
        return;
    }
    for (const Listener &listener : std::as_const(m_listeners))
        listener();
}

// From the largest whole-number record number only: a text or real number that the
// file may hold from outside would otherwise sort above the numbers or read
// as 0, and every new day would get the same number.
qlonglong RecordLoader::nextNumber()
{
    Tdm &dm = m_store.dm();
    dm.open(dm.qq,
            QStringLiteral(" select Max(%1) from %2 where typeof(%1) = 'integer' ")
                .arg(RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName(), Store::RecordTable));
    const qlonglong max = dm.qq.next() ? dm.qq.value(0).toLongLong() : 0;
    dm.qq.finish();
    if (max == std::numeric_limits<qlonglong>::max())
        throw AppError(QStringLiteral("記録番号がこれ以上大きくできないため、新しい日の記録を作れません。"));
    return max + 1;
}
