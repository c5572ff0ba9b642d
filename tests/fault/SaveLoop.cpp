// Saves days in a loop through the store, the way the entry page saves:
// the page's texts into the store's day record, an insert or an update built from
// the dictionary, run and committed by the executor. Each save is written
// to stdout as "CNT ITERATION" only after the executor reported success,
// so whatever a killed run printed must be in the file.
//
// Usage: fault_saveloop FIRST-ITERATION SEED, in the directory of SQDB.DB.
#include "LoopRecord.h"
#include "core/AppError.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

namespace {

qint64 maxRecordNumber(Tdm &dm)
{
    dm.open(dm.qq, QStringLiteral(" select Max(CNT) as CNT from IBPLG "));
    const qint64 max = dm.qq.next() ? dm.qq.value(0).toLongLong() : 0;
    dm.qq.finish();
    return max;
}

// Builds and runs one save; false with the reason on stderr.
bool save(Store &store, qint64 cnt, qint64 iteration, bool insert)
{
    store.record = DayRecord::fromTexts(LoopRecord::values(cnt, iteration));
    store.stnm = QStringLiteral("IBPLG");
    if (insert) {
        store.swh.clear();
        store.ucSql(2);
    } else {
        store.swh = Store::numberIs(QString::number(cnt));
        store.ucSql(3);
    }
    if (store.sqw.isEmpty()) {
        std::fprintf(stderr, "save %lld refused: %s\n", iteration, qPrintable(store.rejection()));
        return false;
    }
    if (!store.uexSql()) {
        std::fprintf(stderr, "save %lld failed: %s\n", iteration, qPrintable(store.lastError()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: fault_saveloop FIRST-ITERATION SEED\n");
        return 2;
    }
    qint64 iteration = args.at(1).toLongLong();
    QRandomGenerator random(args.at(2).toUInt());
    try {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
        qint64 last = maxRecordNumber(dm);
        for (;; ++iteration) {
            // A third new days, the rest updates of a day already stored.
            const bool insert = last < 2 || random.bounded(3) == 0;
            const qint64 cnt = insert ? last + 1 : 2 + qint64(random.bounded(quint64(last - 1)));
            if (!save(store, cnt, iteration, insert))
                return 1;
            if (insert)
                last = cnt;
            std::printf("%lld %lld\n", cnt, iteration);
            std::fflush(stdout);
        }
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
