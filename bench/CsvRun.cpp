/*
 * Times one CSV export of a log and builds the sqlite3 shell commands for the same rows. The store
 * is opened before the clock starts and the written file is counted after it stops, so neither is
 * part of the time.
 */
#include "CsvRun.h"

#include "LogFile.h"
#include "Probe.h"
#include "SilentNotifier.h"
#include "export/CsvExport.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace CsvRun {

int ours(const QString &dir)
{
    QDir::setCurrent(dir);
    Tdm dm;
    SilentNotifier nobody;
    Store store(dm, &nobody);
    store.uqCdb();
    CsvExport csv(store, nobody);

    // The peak is reset before the baseline is read; a higher peak left by the set-up would
    // otherwise count as growth.
    Probe::resetPeak();
    const qint64 before = Probe::residentKb();
    const qint64 start = Probe::nowNs();
    csv.uqpb1(1);
    const qint64 end = Probe::nowNs();
    const qint64 peak = Probe::peakKb();

    QFile written(QDir(dir).filePath(QStringLiteral("血圧/CSV/血圧.CSV")));
    if (!written.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no CSV file written\n");
        return 1;
    }
    Probe::report("ms", double(end - start) / 1e6);
    Probe::report("rows", double(written.readAll().count("\r\n")));
    Probe::report("growth_kb", double(peak - before));
    return 0;
}

QString shellCommand()
{
    return QStringLiteral("sqlite3 -csv SQDB.DB 'select %1 from IBPLG order by CNT'").arg(LogFile::columnList());
}

QString floorCommand()
{
    // With -c iconv drops what the code page cannot hold and goes on.
    return shellCommand() + QStringLiteral(" | iconv -c -f UTF-8 -t CP932 > floor.csv");
}

} // namespace CsvRun
