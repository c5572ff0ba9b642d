/*
 * Times the import of one CSV file into the current directory's log and makes files of
 * pseudo-random bytes. An import refused with AppError is a result to report, not a failed run, so
 * the exit code is 0 either way.
 */
#include "ImportRun.h"

#include "core/AppError.h"
#include "export/CsvImport.h"
#include "Probe.h"
#include "SilentNotifier.h"
#include "store/RecordList.h"
#include "store/RecordLoader.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QFile>
#include <stdexcept>

namespace ImportRun {

int ours(const QString &file)
{
    Tdm dm;
    SilentNotifier nobody;
    Store store(dm, &nobody);
    store.uqCdb();
    RecordList list;
    RecordLoader loader(store, list);
    CsvImport import(store, loader);

    Probe::resetPeak();
    const qint64 before = Probe::residentKb();
    const qint64 start = Probe::nowNs();
    CsvImportResult result;
    bool refused = false;
    try {
        result = import.importFile(file);
    } catch (const AppError &) {
        refused = true;
    }
    const qint64 end = Probe::nowNs();
    const qint64 peak = Probe::peakKb();

    Probe::report("ms", double(end - start) / 1e6);
    Probe::report("added", result.added);
    Probe::report("refused", refused ? 1 : 0);
    Probe::report("growth_kb", double(peak - before));
    return 0;
}

void writeGarbage(const QString &file, int megabytes)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the garbage file");
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint32 seed = 12345;
    for (int mb = 0; mb < megabytes; ++mb) {
        for (char &c : block) {
            // Unsigned arithmetic wraps at 32 bits, and the fixed start value gives the same bytes
            // on each run. The top byte is taken because the low bits of such a generator repeat
            // quickly: the lowest byte has a period of 256.
            seed = seed * 1103515245u + 12345u;
            c = char(seed >> 24);
        }
        if (out.write(block) != block.size())
            throw std::runtime_error("cannot write the garbage file");
    }
}

} // namespace ImportRun
