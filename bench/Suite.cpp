/*
 * Writes logs of several lengths, starts each measurement as a child process in a log's directory
 * and turns the numbers it reports into Figures. Each part repeats its children, takes the median
 * of most values and appends figures with a target and whether it was met. The logs have to be
 * written before any part runs. The save part also leaves its highest memory use in m_savePeakKb,
 * which the start-up part reports, so it must run first. A child's result that fails a part's
 * check throws and ends the whole run without a table.
 */
#include "Suite.h"

#include "Child.h"
#include "CsvRun.h"
#include "ImportRun.h"
#include "LogFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Log lengths in days. Each one also names a directory, see logDir().
constexpr int YearLog = 365;
constexpr int SmallLog = 3650;
constexpr int CenturyLog = 36500;
constexpr int MiddleLog = 10000;
constexpr int LargeLog = 100000;
constexpr int ReturnsPerWindow = 5;
constexpr int GarbageMb = 100;
// Upper limits as ratios. The two named Over compare with the floor, the two named Growth compare
// the large log with the small one.
constexpr double SaveOverBare = 2;
constexpr double SaveGrowth = 2;
constexpr double StartUpOverFloor = 1.2;
constexpr double StartUpGrowth = 1.2;

// Takes its list by value, so sorting leaves the caller's order alone. For 4, 1, 3, 2 the sorted
// middle pair is 2 and 3 and the result 2.5; for three values it is the one at index 1. An empty
// list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// One decimal below 100, none from there on: 12.34 becomes "12.3 ms" and 250.4 becomes "250 ms".
QString ms(double value)
{
    return QStringLiteral("%1 ms").arg(value, 0, 'f', value < 100 ? 1 : 0);
}

// Takes kilobytes, the unit the children's peaks come in: 1536 gives "1.5 MB".
QString mb(double kb)
{
    return QStringLiteral("%1 MB").arg(kb / 1024, 0, 'f', 1);
}

QString times(double value)
{
    return QStringLiteral("%1×").arg(value, 0, 'f', 2);
}

// Goes to stderr, so that stdout holds nothing but the table and can be redirected.
void progress(const QString &what)
{
    std::fprintf(stderr, "  %s\n", qPrintable(what));
}

// The target is tested by multiplying, not on the rounded ratio that is shown. With 30 ms against
// 20 ms and a limit of 1.5 the ratio reads 1.50× and the target is just met, as 30 ≤ 1.5 × 20.
Figure ratioFigure(const QString &name, double ours, double floor, double limit)
{
    return {name, ms(ours), ms(floor), times(ours / floor), QStringLiteral("≤ %1×").arg(limit), ours <= limit * floor};
}

// The target is an absolute limit in MB, tested in KB: 150 MB is 153600 KB. The floor is there
// only for comparison and does not decide whether the target is met. A floorKb of 0 means there is
// none and leaves both its cells empty.
Figure peakFigure(const QString &name, double oursKb, double floorKb, double limitMb)
{
    return {name,
            mb(oursKb),
            floorKb > 0 ? mb(floorKb) : QString(),
            floorKb > 0 ? times(oursKb / floorKb) : QString(),
            QStringLiteral("≤ %1 MB").arg(limitMb),
            oursKb <= limitMb * 1024};
}

} // namespace

// The program's own path comes from QCoreApplication, so an application object must exist before a
// Suite is made.
Suite::Suite(const QString &dataDir, int runs)
    : m_dataDir(dataDir),
      m_runs(runs),
      m_bench(QCoreApplication::applicationFilePath())
{
}

// A length of 3650 gives "log3650" under the data directory. Parts asking for the same length
// share one log, including what the saves changed in it.
QString Suite::logDir(int days) const
{
    return QDir(m_dataDir).filePath(QStringLiteral("log%1").arg(days));
}

void Suite::writeLogs()
{
    // Every log ends today, so the start-up finds today's record.
    for (int days : {YearLog, SmallLog, MiddleLog, CenturyLog, LargeLog}) {
        progress(QStringLiteral("writing a log of %1 days").arg(days));
        LogFile::write(logDir(days), days, QDate::currentDate());
    }
    const QString copy = QDir(logDir(SmallLog)).filePath(QStringLiteral("bppr.fr3"));
    // QFile::copy does not overwrite, so without the removal a template left by an earlier run in
    // the same data directory would stay in use.
    QFile::remove(copy);
    QFile::copy(QStringLiteral(BPLG_REPORT_TEMPLATE), copy);
    // On disk before anything is measured: the first commit of a save would
    // otherwise wait for the new files to be written out.
    sync();
}

// The parts run in the order of the table below, not in the order they are named in. That keeps
// save ahead of startup, which reads the peak save has stored, even for "startup,save". An empty
// list means every part.
QList<Figure> Suite::run(const QStringList &only)
{
    writeLogs();
    QList<Figure> figures;
    const std::pair<const char *, void (Suite::*)(QList<Figure> &)> parts[] = {
        {"save", &Suite::saveRoundTrip}, {"startup", &Suite::startUp}, {"csv", &Suite::csvExport},
        {"import", &Suite::csvImport},   {"report", &Suite::report},   {"preview", &Suite::preview},
        {"doctor", &Suite::doctor},
    };
    for (const auto &[name, part] : parts) {
        if (only.isEmpty() || only.contains(QLatin1String(name)))
            (this->*part)(figures);
    }
    return figures;
}

// A child reports one time per Return, so five runs of five returns give a median over 25 values
// for each size. Window and floor take turns on the same log.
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
            const ChildResult window =
                runChild(m_bench, QStringList{QStringLiteral("save")} + returns, logDir(sizes[s]));
            // Adds the child's whole list of times, where the other parts take a single value().
            ourTimes += window.values.value(QStringLiteral("ms"));
            // The highest peak of all runs on the large log, not a median. startUp() makes the
            // figure from it.
            if (sizes[s] == LargeLog)
                m_savePeakKb = std::max(m_savePeakKb, double(window.peakKb));
            floorTimes += runChild(m_bench, QStringList{QStringLiteral("save-floor")} + returns, logDir(sizes[s]))
                              .values.value(QStringLiteral("ms"));
        }
        // Index 0 is the small log and 1 the large one. The growth figure below divides the two:
        // 12 ms against 10 ms would read 1.20×.
        ours[s] = median(ourTimes);
        floor[s] = median(floorTimes);
        figures.append(ratioFigure(
            QStringLiteral("Save round trip (Return in a reading) against a bare update and commit, %L1 days")
                .arg(sizes[s]),
            ours[s], floor[s], SaveOverBare));
    }
    // Flat: a save writes and reads one record, whatever the log's length.
    figures.append({QStringLiteral("Save round trip growth, %L1 → %L2 days").arg(SmallLog).arg(LargeLog),
                    times(ours[1] / ours[0]), times(floor[1] / floor[0]), QString(),
                    QStringLiteral("≤ %1×").arg(SaveGrowth), ours[1] / ours[0] <= SaveGrowth});
}

void Suite::startUp(QList<Figure> &figures)
{
    const QString dir = QCoreApplication::applicationDirPath();
    // The start-up is measured on two programs of their own that lie beside this one, not on
    // commands of this program.
    const QString ours = QDir(dir).filePath(QStringLiteral("bplg_bench_startup"));
    const QString floor = QDir(dir).filePath(QStringLiteral("bplg_bench_startup_floor"));
    // The child reports the moment it was ready, not a duration, and the parent noted when it
    // started it. The difference therefore includes launching the process, and both must read the
    // same clock. A start at 5000000 ns and ready at 305000000 ns make 300 ms.
    auto untilReady = [](const ChildResult &r) {
        return double(r.value(QStringLiteral("ready_ns"))) / 1e6 - double(r.startNs) / 1e6;
    };

    // A start-up is short and the most exposed to the machine's other
    // work: three times the runs, ours at both lengths and the floor at the
    // short one in turn.
    progress(QStringLiteral("start-up, %1 and %2 days").arg(SmallLog).arg(LargeLog));
    QList<double> ourTimes, ourLargeTimes, floorTimes;
    for (int run = 0; run < 3 * m_runs; ++run) {
        ourTimes.append(untilReady(runChild(ours, {}, logDir(SmallLog))));
        ourLargeTimes.append(untilReady(runChild(ours, {}, logDir(LargeLog))));
        floorTimes.append(untilReady(runChild(floor, {}, logDir(SmallLog))));
    }
    figures.append(ratioFigure(QStringLiteral("Start-up to today's record focused, %L1 days").arg(SmallLog),
                               median(ourTimes), median(floorTimes), StartUpOverFloor));
    // The floor here is our own time on the short log, so this ratio shows growth with the log's
    // length.
    figures.append(ratioFigure(
        QStringLiteral("Start-up to today's record focused, %L1 days against %L2 days").arg(LargeLog).arg(SmallLog),
        median(ourLargeTimes), median(ourTimes), StartUpGrowth));

    progress(QStringLiteral("memory, %1 days").arg(LargeLog));
    // The timing loop runs the floor on the short log only, so the peaks on the large one need
    // runs of their own.
    QList<double> ourPeaks, floorPeaks;
    for (int run = 0; run < m_runs; ++run) {
        ourPeaks.append(double(runChild(ours, {}, logDir(LargeLog)).peakKb));
        floorPeaks.append(double(runChild(floor, {}, logDir(LargeLog)).peakKb));
    }
    figures.append(peakFigure(QStringLiteral("Peak memory, %L1-day log loaded at start-up").arg(LargeLog),
                              median(ourPeaks), median(floorPeaks), 150));
    // One save more than ReturnsPerWindow, because the warm-up save also counts towards the
    // memory. The 0 stands for no floor.
    figures.append(
        peakFigure(QStringLiteral("Peak memory, %L1-day log after %2 saves").arg(LargeLog).arg(ReturnsPerWindow + 1),
                   m_savePeakKb, 0, 150));
}

void Suite::csvExport(QList<Figure> &figures)
{
    progress(QStringLiteral("CSV export, %1 and %2 days").arg(MiddleLog).arg(LargeLog));
    // The time is compared with the whole pipeline, the memory with the shell command alone, whose
    // output is thrown away.
    const QStringList pipeline{QStringLiteral("-c"), CsvRun::floorCommand()};
    const QStringList shellAlone{QStringLiteral("-c"), CsvRun::shellCommand() + QStringLiteral(" > /dev/null")};
    QList<double> ourTimes, floorTimes, ourMiddle, ourLarge, floorMiddle, floorLarge;
    for (int run = 0; run < m_runs; ++run) {
        const ChildResult ours = runChild(m_bench, {QStringLiteral("csv")}, logDir(LargeLog));
        // One row more than the log has days: 100001 for 100000. A short file would otherwise pass
        // as a quick export.
        if (ours.value(QStringLiteral("rows")) != LargeLog + 1)
            throw std::runtime_error("the CSV file does not hold every record");
        ourTimes.append(ours.value(QStringLiteral("ms")));
        ourLarge.append(ours.value(QStringLiteral("growth_kb")));
        const ChildResult floor = runChild(QStringLiteral("/bin/sh"), pipeline, logDir(LargeLog), false);
        // The pipeline reports no figures itself, so its time is taken from outside and includes
        // starting the shell.
        floorTimes.append(double(floor.endNs - floor.startNs) / 1e6);
        floorLarge.append(double(runChild(QStringLiteral("/bin/sh"), shellAlone, logDir(LargeLog), false).peakKb));
        ourMiddle.append(
            runChild(m_bench, {QStringLiteral("csv")}, logDir(MiddleLog)).value(QStringLiteral("growth_kb")));
        floorMiddle.append(double(runChild(QStringLiteral("/bin/sh"), shellAlone, logDir(MiddleLog), false).peakKb));
    }
    figures.append(
        ratioFigure(QStringLiteral("CSV export, %L1 days").arg(LargeLog), median(ourTimes), median(floorTimes), 1.5));
    // Flat: from the larger log only what SQLite's own caches hold may be
    // added (its page cache and its sorter stop at about 2 MB each), as the
    // peak of the sqlite3 shell alone shows on the same two logs.
    const double ourRise = median(ourLarge) - median(ourMiddle);
    // Our values are growth and the floor's are whole peaks, so only the rises between the two
    // logs can be compared. Rises of 2500 KB and 1800 KB meet the target, as 2500 ≤ 1800 + 1024.
    const double floorRise = median(floorLarge) - median(floorMiddle);
    figures.append({QStringLiteral("CSV export peak memory, %L1 → %L2 days").arg(MiddleLog).arg(LargeLog),
                    QStringLiteral("+%1 → +%2").arg(mb(median(ourMiddle)), mb(median(ourLarge))),
                    QStringLiteral("%1 → %2").arg(mb(median(floorMiddle)), mb(median(floorLarge))), QString(),
                    QStringLiteral("flat: rise ≤ the floor's + 1 MB"), ourRise <= floorRise + 1024});
}

void Suite::csvImport(QList<Figure> &figures)
{
    progress(QStringLiteral("CSV import, %1 days and %2 MB of garbage").arg(MiddleLog).arg(GarbageMb));
    // The export of the middle log, read back into a fresh log each run.
    runChild(m_bench, {QStringLiteral("csv")}, logDir(MiddleLog));
    // The csv child started just above leaves its file here, so this part works without the csv
    // part having run.
    const QString exported = QDir(logDir(MiddleLog)).filePath(QStringLiteral("血圧/CSV/血圧.CSV"));
    const QString garbage = QDir(m_dataDir).filePath(QStringLiteral("garbage.bin"));
    // Written once and read by every run; only the log directory is made anew.
    ImportRun::writeGarbage(garbage, GarbageMb);
    const QString fresh = QDir(m_dataDir).filePath(QStringLiteral("import"));

    QList<double> ourTimes, ourGrowth, garbageTimes, garbageGrowth;
    for (int run = 0; run < m_runs; ++run) {
        // Removes the directory itself, hence the mkpath after it. Each import must start without
        // the log of the run before, or it would not be an import into a fresh one.
        QDir(fresh).removeRecursively();
        QDir().mkpath(fresh);
        const ChildResult log = runChild(m_bench, {QStringLiteral("import"), exported}, fresh);
        if (log.value(QStringLiteral("added")) != MiddleLog)
            throw std::runtime_error("the import did not add every day");
        ourTimes.append(log.value(QStringLiteral("ms")));
        ourGrowth.append(log.value(QStringLiteral("growth_kb")));

        QDir(fresh).removeRecursively();
        QDir().mkpath(fresh);
        const ChildResult bad = runChild(m_bench, {QStringLiteral("import"), garbage}, fresh);
        // The time counts only if the file was really refused; any other ending would measure
        // something else.
        if (bad.value(QStringLiteral("refused")) != 1)
            throw std::runtime_error("the garbage file was not refused");
        garbageTimes.append(bad.value(QStringLiteral("ms")));
        garbageGrowth.append(bad.value(QStringLiteral("growth_kb")));
    }
    // No floor: these are limits for a person waiting at the window.
    const double logMs = median(ourTimes);
    const double garbageMs = median(garbageTimes);
    figures.append({QStringLiteral("CSV import into a fresh log, %L1 days").arg(MiddleLog), ms(logMs), QString(),
                    QString(), QStringLiteral("≤ 5000 ms"), logMs <= 5000});
    // The limit of 20 MB is on the growth the child reports, not on its whole peak, so what the
    // process held before is left out.
    figures.append(
        peakFigure(QStringLiteral("CSV import peak memory rise, %L1 days").arg(MiddleLog), median(ourGrowth), 0, 20));
    figures.append({QStringLiteral("CSV import refusing %1 MB of garbage").arg(GarbageMb), ms(garbageMs), QString(),
                    QString(), QStringLiteral("≤ 1000 ms"), garbageMs <= 1000});
    figures.append(peakFigure(QStringLiteral("CSV import peak memory rise, %1 MB of garbage").arg(GarbageMb),
                              median(garbageGrowth), 0, 20));
}

// Runs on the small log, the one directory writeLogs() copies the template into. The times are the
// children's own, while the peaks cover their whole processes.
void Suite::report(QList<Figure> &figures)
{
    progress(QStringLiteral("report, %1 days").arg(SmallLog));
    QList<double> ourTimes, floorTimes, ourPeaks, floorPeaks;
    double pages = 0;
    for (int run = 0; run < m_runs; ++run) {
        const ChildResult ours = runChild(m_bench, {QStringLiteral("report")}, logDir(SmallLog));
        ourTimes.append(ours.value(QStringLiteral("ms")));
        ourPeaks.append(double(ours.peakKb));
        // Every run prints the same log, so the last count stands for all of them in the figure's
        // name.
        pages = ours.value(QStringLiteral("pages"));
        const ChildResult floor = runChild(m_bench, {QStringLiteral("report-floor")}, logDir(SmallLog));
        floorTimes.append(floor.value(QStringLiteral("ms")));
        floorPeaks.append(double(floor.peakKb));
    }
    figures.append(ratioFigure(QStringLiteral("Report PDF writing, %L1 days (%2 pages)").arg(SmallLog).arg(pages),
                               median(ourTimes), median(floorTimes), 1.5));
    figures.append(peakFigure(QStringLiteral("Report peak memory"), median(ourPeaks), median(floorPeaks), 200));
}

// The print button through the real window: the first page painted in the
// preview at one, ten and a hundred years, against the one-year figure; the
// peaks while previewing and while saving the century's PDF.
void Suite::preview(QList<Figure> &figures)
{
    // The first size is the base the other two are compared with, so the one-year log must stay at
    // index 0.
    const int sizes[3] = {YearLog, SmallLog, CenturyLog};
    // This name hides the helper times() inside this function. ratioFigure() and peakFigure()
    // still reach the helper.
    QList<double> times[3];
    QList<double> previewPeaks, pdfPeaks;
    double pages = 0;
    double firstPage[3] = {};
    progress(QStringLiteral("preview, %1, %2 and %3 days").arg(YearLog).arg(SmallLog).arg(CenturyLog));
    // The sizes take turns, so that the machine's other work weighs on each alike.
    for (int run = 0; run < m_runs; ++run) {
        for (int s = 0; s < 3; ++s) {
            // The PDF is written only once, in the first run on the century log, so pdfPeaks holds
            // one value and its median is that value.
            const bool pdf = sizes[s] == CenturyLog && run == 0;
            const ChildResult child = runChild(m_bench,
                                               pdf ? QStringList{QStringLiteral("preview"), QStringLiteral("pdf")}
                                                   : QStringList{QStringLiteral("preview")},
                                               logDir(sizes[s]));
            times[s].append(child.value(QStringLiteral("first_page_ms")));
            if (sizes[s] == CenturyLog) {
                // Uses the peak the child reports for the preview, because the peak of the whole
                // process would in the first run include writing the PDF.
                previewPeaks.append(child.value(QStringLiteral("preview_peak_kb")));
                if (pdf)
                    pdfPeaks.append(child.value(QStringLiteral("pdf_peak_kb")));
                pages = child.value(QStringLiteral("pages"));
            }
        }
    }
    for (int s = 0; s < 3; ++s)
        firstPage[s] = median(times[s]);
    // Starts at 1, since size 0 serves as the floor: 120 ms against 100 ms for one year reads
    // 1.20×.
    for (int s = 1; s < 3; ++s) {
        figures.append(ratioFigure(
            QStringLiteral("Print button to first page painted, %L1 days (floor: %L2 days)").arg(sizes[s]).arg(YearLog),
            firstPage[s], firstPage[0], 1.5));
    }
    figures.append(peakFigure(QStringLiteral("Peak memory previewing %L1 days (%2 pages)").arg(CenturyLog).arg(pages),
                              median(previewPeaks), 0, 150));
    figures.append(peakFigure(QStringLiteral("Peak memory writing the PDF of %L1 days").arg(CenturyLog),
                              median(pdfPeaks), 0, 150));
}

void Suite::doctor(QList<Figure> &figures)
{
    progress(QStringLiteral("doctor's page, one year of %1 days").arg(LargeLog));
    QList<double> ourTimes, floorTimes;
    for (int run = 0; run < m_runs; ++run) {
        const ChildResult ours = runChild(m_bench, {QStringLiteral("doctor")}, logDir(LargeLog));
        const ChildResult floor = runChild(m_bench, {QStringLiteral("doctor-floor")}, logDir(LargeLog));
        // A page without days would be drawn almost at once and look like a good time, so both
        // sides must have read some.
        if (ours.value(QStringLiteral("days")) <= 0 || floor.value(QStringLiteral("days")) <= 0)
            throw std::runtime_error("the doctor's page read no days");
        ourTimes.append(ours.value(QStringLiteral("ms")));
        floorTimes.append(floor.value(QStringLiteral("ms")));
    }
    figures.append(ratioFigure(QStringLiteral("Doctor's page figures and chart, one year of %L1 days").arg(LargeLog),
                               median(ourTimes), median(floorTimes), 2));
}

// Builds a Markdown table with a dash for an empty floor or ratio and a bold "no" for a missed
// target. All six cells go into one arg() call, so a percent sign followed by a digit in one cell
// is not taken for a place marker by the next.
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
