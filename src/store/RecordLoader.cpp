#include "store/RecordLoader.h"

#include "core/Notifier.h"
#include "store/RecordList.h"
#include "store/Store.h"

namespace {

const QString RecordTable = QStringLiteral("IBPLG");

} // namespace

RecordLoader::RecordLoader(Store &store, RecordList &list) : m_store(store), m_list(list) {}

void RecordLoader::reload()
{
    BusyScope busy(m_store.notifier());
    m_store.stnm = RecordTable;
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

qlonglong RecordLoader::nextNumber()
{
    Tdm &dm = m_store.dm();
    m_store.sqw = QStringLiteral(" select Max(CNT) as CNT from IBPLG ");
    dm.open(dm.qq, m_store.sqw);
    const qlonglong max = dm.qq.next() ? dm.qq.value(QStringLiteral("CNT")).toLongLong() : 0;
    dm.qq.finish();
    return max + 1;
}
