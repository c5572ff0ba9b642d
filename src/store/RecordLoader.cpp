#include "store/RecordLoader.h"

#include "core/AppError.h"
#include "core/Notifier.h"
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
    m_store.ucSql(1);
    m_list.reload(m_store.dm().csq(), m_store.sqw);
    QList<int> widths;
    for (const DictColumn &column : std::as_const(m_store.dm().qst))
        widths.append(column.displayWidth);
    m_list.setDisplayWidths(widths);
    for (const Listener &listener : std::as_const(m_listeners))
        listener();
}

void RecordLoader::refresh(const QString &number)
{
    const QString order = Store::dateOrder();
    bool placed = false;
    if (m_clause == order) {
        m_store.stnm = Store::RecordTable;
        m_store.swh = Store::numberIs(number) + order;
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

// From the largest whole-number CNT only: a text or real number that the
// file may hold from outside would otherwise sort above the numbers or read
// as 0, and every new day would get the same number.
qlonglong RecordLoader::nextNumber()
{
    Tdm &dm = m_store.dm();
    m_store.sqw = QStringLiteral(" select Max(CNT) as CNT from IBPLG where typeof(CNT) = 'integer' ");
    dm.open(dm.qq, m_store.sqw);
    const qlonglong max = dm.qq.next() ? dm.qq.value(QStringLiteral("CNT")).toLongLong() : 0;
    dm.qq.finish();
    if (max == std::numeric_limits<qlonglong>::max())
        throw AppError(QStringLiteral("記録番号がこれ以上大きくできないため、新しい日の記録を作れません。"));
    return max + 1;
}
