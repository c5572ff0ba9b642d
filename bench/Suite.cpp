#include "Suite.h"

#include "Child.h"
#include "CsvRun.h"
#include "LogFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int SmallLog = 3650;
constexpr int MiddleLog = 10000;
constexpr int LargeLog = 100000;
constexpr int ReturnsPerWindow = 5;

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

QString ms(double value)
{
    return QStringLiteral("%1 ms").arg(value, 0, 'f', value < 100 ? 1 : 0);
}

QString mb(double kb)
{
    return QStringLiteral("%1 MB").arg(kb / 1024, 0, 'f', 1);
}

QString times(double value)
{
    return QStringLiteral("%1×").arg(value, 0, 'f', 2);
}

void progress(const QString &what)
{
    std::fprintf(stderr, "  %s\n", qPrintable(what));
}

Figure ratioFigure(const QString &name, double ours, double floor, double limit)
{
    return {name, ms(ours), ms(floor), times(ours / floor), QStringLiteral("≤ %1×").arg(limit),
            ours <= limit * floor};
}

Figure peakFigure(const QString &name, double oursKb, double floorKb, double limitMb)
{
    return {name, mb(oursKb), floorKb > 0 ? mb(floorKb) : QString(), floorKb > 0 ? times(oursKb / floorKb) : QString(),
            QStringLiteral("≤ %1 MB").arg(limitMb), oursKb <= limitMb * 1024};
}

} // namespace

Suite::Suite(const QString &dataDir, int runs)
    : m_dataDir(dataDir), m_runs(runs), m_bench(QCoreApplication::applicationFilePath())
{
}

QString Suite::logDir(int days) const
{
    return QDir(m_dataDir).filePath(QStringLiteral("log%1").arg(days));
}

void Suite::writeLogs()
{
    // Every log ends today, so the start-up finds today's record.
    for (int days : {SmallLog, MiddleLog, LargeLog}) {
        progress(QStringLiteral("writing a log of %1 days").arg(days));
        LogFile::write(logDir(days), days, QDate::currentDate());
    }
    const QString copy = QDir(logDir(SmallLog)).filePath(QStringLiteral("bppr.fr3"));
    QFile::remove(copy);
    QFile::copy(QStringLiteral(BPLG_REPORT_TEMPLATE), copy);
    // On disk before anything is measured: the first commit of a save would
    // otherwise wait for the new files to be written out.
    sync();
}

QList<Figure> Suite::run()
{
    writeLogs();
    QList<Figure> figures;
    saveRoundTrip(figures);
    startUp(figures);
    csvExport(figures);
    report(figures);
    doctor(figures);
    return figures;
}

void Suite::saveRoundTrip(QList<Figure> &figures)
{
    const QStringList returns{QString::number(ReturnsPerWindow)};
    double ours[2] = {};
    double floor[2] = {};
    const int sizes[2] = {SmallLog, LargeLog};
    for (int s = 0; s < 2; ++s) {
        progress(QStringLiteral("save round trip, %1 days").arg(sizes[s]));
        QList<double> ourTimes, floorTimes;
        for (int run = 0; run < m_runs; ++run) {
            const ChildResult window = runChild(m_bench, QStringList{QStringLiteral("save")} + returns, logDir(sizes[s]));
            ourTimes += window.values.value(QStringLiteral("ms"));
            if (sizes[s] == LargeLog)
                m_savePeakKb = std::max(m_savePeakKb, double(window.peakKb));
            floorTimes += runChild(m_bench, QStringList{QStringLiteral("save-floor")} + returns, logDir(sizes[s]))
                              .values.value(QStringLiteral("ms"));
        }
        ours[s] = median(ourTimes);
        floor[s] = median(floorTimes);
        figures.append(ratioFigure(QStringLiteral("Save round trip (Return in a reading), %L1 days").arg(sizes[s]),
                                   ours[s], floor[s], 1.5));
    }
    // Linear: the time may grow at most as fast as the number of rows.
    const double rows = double(LargeLog) / SmallLog;
    figures.append({QStringLiteral("Save round trip growth, %L1 → %L2 days").arg(SmallLog).arg(LargeLog),
                    times(ours[1] / ours[0]), times(floor[1] / floor[0]), QString(),
                    QStringLiteral("≤ %1 (rows)").arg(times(rows)), ours[1] / ours[0] <= rows});
}

void Suite::startUp(QList<Figure> &figures)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString ours = QDir(dir).filePath(QStringLiteral("bplg_bench_startup"));
    const QString floor = QDir(dir).filePath(QStringLiteral("bplg_bench_startup_floor"));
    auto untilReady = [](const ChildResult &r) { return double(r.value(QStringLiteral("ready_ns"))) / 1e6 - double(r.startNs) / 1e6; };

    // A start-up is short and the most exposed to the machine's other
    // work: three times the runs.
    progress(QStringLiteral("start-up, %1 days").arg(SmallLog));
    QList<double> ourTimes, floorTimes;
    for (int run = 0; run < 3 * m_runs; ++run) {
        ourTimes.append(untilReady(runChild(ours, {}, logDir(SmallLog))));
        floorTimes.append(untilReady(runChild(floor, {}, logDir(SmallLog))));
    }
    figures.append(ratioFigure(QStringLiteral("Start-up to today's record focused, %L1 days").arg(SmallLog),
                               median(ourTimes), median(floorTimes), 1.5));

    progress(QStringLiteral("memory, %1 days").arg(LargeLog));
    QList<double> ourPeaks, floorPeaks;
    for (int run = 0; run < m_runs; ++run) {
        ourPeaks.append(double(runChild(ours, {}, logDir(LargeLog)).peakKb));
        floorPeaks.append(double(runChild(floor, {}, logDir(LargeLog)).peakKb));
    }
    figures.append(peakFigure(QStringLiteral("Peak memory, %L1-day log loaded at start-up").arg(LargeLog),
                              median(ourPeaks), median(floorPeaks), 150));
    figures.append(peakFigure(QStringLiteral("Peak memory, %L1-day log after %2 saves").arg(LargeLog).arg(ReturnsPerWindow + 1),
                              m_savePeakKb, 0, 150));
}

void Suite::csvExport(QList<Figure> &figures)
{
    progress(QStringLiteral("CSV export, %1 and %2 days").arg(MiddleLog).arg(LargeLog));
    const QStringList pipeline{QStringLiteral("-c"), CsvRun::floorCommand()};
    const QStringList shellAlone{QStringLiteral("-c"), CsvRun::shellCommand() + QStringLiteral(" > /dev/null")};
    QList<double> ourTimes, floorTimes, ourMiddle, ourLarge, floorMiddle, floorLarge;
    for (int run = 0; run < m_runs; ++run) {
        const ChildResult ours = runChild(m_bench, {QStringLiteral("csv")}, logDir(LargeLog));
        if (ours.value(QStringLiteral("rows")) != LargeLog + 1)
            throw std::runtime_error("the CSV file does not hold every record");
        ourTimes.append(ours.value(QStringLiteral("ms")));
        ourLarge.append(ours.value(QStringLiteral("growth_kb")));
        const ChildResult floor = runChild(QStringLiteral("/bin/sh"), pipeline, logDir(LargeLog), false);
        floorTimes.append(double(floor.endNs - floor.startNs) / 1e6);
        floorLarge.append(double(runChild(QStringLiteral("/bin/sh"), shellAlone, logDir(LargeLog), false).peakKb));
        ourMiddle.append(
            runChild(m_bench, {QStringLiteral("csv")}, logDir(MiddleLog)).value(QStringLiteral("growth_kb")));
        floorMiddle.append(double(runChild(QStringLiteral("/bin/sh"), shellAlone, logDir(MiddleLog), false).peakKb));
    }
    figures.append(ratioFigure(QStringLiteral("CSV export, %L1 days").arg(LargeLog), median(ourTimes),
                               median(floorTimes), 1.5));
    // Flat: from the larger log only what SQLite's own caches hold may be
    // added (its page cache and its sorter stop at about 2 MB each), as the
    // peak of the sqlite3 shell alone shows on the same two logs.
    const double ourRise = median(ourLarge) - median(ourMiddle);
    const double floorRise = median(floorLarge) - median(floorMiddle);
    figures.append({QStringLiteral("CSV export peak memory, %L1 → %L2 days").arg(MiddleLog).arg(LargeLog),
                    QStringLiteral("+%1 → +%2").arg(mb(median(ourMiddle)), mb(median(ourLarge))),
                    QStringLiteral("%1 → %2").arg(mb(median(floorMiddle)), mb(median(floorLarge))), QString(),
                    QStringLiteral("flat: rise ≤ the floor's + 1 MB"), ourRise <= floorRise + 1024});
}

void Suite::report(QList<Figure> &figures)
{
    progress(QStringLiteral("report, %1 days").arg(SmallLog));
    QList<double> ourTimes, floorTimes, ourPeaks, floorPeaks;
    double pages = 0;
    for (int run = 0; run < m_runs; ++run) {
        const ChildResult ours = runChild(m_bench, {QStringLiteral("report")}, logDir(SmallLog));
        ourTimes.append(ours.value(QStringLiteral("ms")));
        ourPeaks.append(double(ours.peakKb));
        pages = ours.value(QStringLiteral("pages"));
        const ChildResult floor = runChild(m_bench, {QStringLiteral("report-floor")}, logDir(SmallLog));
        floorTimes.append(floor.value(QStringLiteral("ms")));
        floorPeaks.append(double(floor.peakKb));
    }
    figures.append(ratioFigure(QStringLiteral("Report to PDF, %L1 days (%2 pages)").arg(SmallLog).arg(pages),
                               median(ourTimes), median(floorTimes), 2));
    figures.append(peakFigure(QStringLiteral("Report peak memory"), median(ourPeaks), median(floorPeaks), 200));
}

void Suite::doctor(QList<Figure> &figures)
{
    progress(QStringLiteral("doctor's page, one year of %1 days").arg(LargeLog));
    QList<double> ourTimes, floorTimes;
    for (int run = 0; run < m_runs; ++run) {
        const ChildResult ours = runChild(m_bench, {QStringLiteral("doctor")}, logDir(LargeLog));
        const ChildResult floor = runChild(m_bench, {QStringLiteral("doctor-floor")}, logDir(LargeLog));
        if (ours.value(QStringLiteral("days")) <= 0 || floor.value(QStringLiteral("days")) <= 0)
            throw std::runtime_error("the doctor's page read no days");
        ourTimes.append(ours.value(QStringLiteral("ms")));
        floorTimes.append(floor.value(QStringLiteral("ms")));
    }
    figures.append(ratioFigure(QStringLiteral("Doctor's page figures and chart, one year of %L1 days").arg(LargeLog),
                               median(ourTimes), median(floorTimes), 2));
}

QString figureTable(const QList<Figure> &figures)
{
    QString table = QStringLiteral("| Figure | Ours | Floor | Ratio | Target | Met |\n|---|---:|---:|---:|---|---|\n");
    for (const Figure &f : figures) {
        table += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                     .arg(f.name, f.ours, f.floor.isEmpty() ? QStringLiteral("—") : f.floor,
                          f.ratio.isEmpty() ? QStringLiteral("—") : f.ratio, f.target,
                          f.met ? QStringLiteral("yes") : QStringLiteral("**no**"));
    }
    return table;
}
