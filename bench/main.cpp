// The benchmarks. Without a command it writes the logs under --data, runs
// every benchmark and its floor in turn as separate processes and prints the
// table of medians. The commands below are the single measurements it runs;
// each reports "key=value" lines.
#include "CsvRun.h"
#include "DoctorRun.h"
#include "ImportRun.h"
#include "PreviewBench.h"
#include "ReportRun.h"
#include "SaveRoundTrip.h"
#include "Suite.h"
#include "app/Application.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

namespace {

// The kind of application object a command needs. A measurement should not carry more than that,
// which is why save-floor and csv stay with Core.
enum class Needs { Core, Gui, Widgets };

struct Command
{
    const char *name;
    Needs needs;
    // Gets what follows the command's name and returns the exit code of the process.
    std::function<int(const QStringList &arguments)> run;
};

// Suite starts these by name, so a name changed here must change there too. Commands that work on
// a log take it from the working directory. A missing count reads as 0, which leaves save with its
// warm-up run alone and no time reported.
const Command Commands[] = {
    {"save", Needs::Widgets,
     [](const QStringList &a) { return SaveRoundTrip::ours(QDir::currentPath(), a.value(0).toInt()); }},
    {"save-floor", Needs::Core,
     [](const QStringList &a) { return SaveRoundTrip::floor(QDir::currentPath(), a.value(0).toInt()); }},
    {"csv", Needs::Core, [](const QStringList &) { return CsvRun::ours(QDir::currentPath()); }},
    {"import", Needs::Core, [](const QStringList &a) { return ImportRun::ours(a.value(0)); }},
    {"report", Needs::Gui, [](const QStringList &) { return ReportRun::ours(QDir::currentPath()); }},
    {"report-floor", Needs::Gui, [](const QStringList &) { return ReportRun::floor(QDir::currentPath()); }},
    {"preview", Needs::Widgets,
     [](const QStringList &a) { return PreviewBench::ours(QDir::currentPath(), a.contains(QStringLiteral("pdf"))); }},
    {"doctor", Needs::Widgets, [](const QStringList &) { return DoctorRun::ours(QDir::currentPath()); }},
    {"doctor-floor", Needs::Widgets, [](const QStringList &) { return DoctorRun::floor(QDir::currentPath()); }},
};

// argc is passed by reference because Qt keeps that reference for the life of the application; a
// copy local to this function would be gone after the return.
std::unique_ptr<QCoreApplication> makeApplication(Needs needs, int &argc, char **argv)
{
    switch (needs) {
    case Needs::Widgets:
        return std::make_unique<Application>(argc, argv);
    case Needs::Gui:
        return std::make_unique<QGuiApplication>(argc, argv);
    case Needs::Core:
        break;
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Returns 0 when every target is met and 2 when one is missed; main() returns 1 for an exception.
int runSuite(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs every benchmark against its floor and prints the medians."));
    parser.addHelpOption();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs of each measurement."),
                                  QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Directory for the generated logs."),
                                  QStringLiteral("dir"), QDir::current().filePath(QStringLiteral("bench-data")));
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral("Only these parts: save, startup, csv, import, report, preview, doctor."),
        QStringLiteral("parts"));
    parser.addOptions({runs, data, only});
    // Ends the program here for --help or an unknown option.
    parser.process(app);

    std::fprintf(stderr, "Benchmarks (median of %d runs each):\n", parser.value(runs).toInt());
    // The path is made absolute because children run in other directories and get file paths under
    // it as arguments. A count of 0 or one that is not a number becomes one run, so the medians
    // have something to work on.
    Suite suite(QDir(parser.value(data)).absolutePath(), std::max(1, parser.value(runs).toInt()));
    // Without --only the text is empty and so is the list, which run() takes as every part.
    const QStringList parts = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QList<Figure> figures = suite.run(parts);
    std::printf("\n%s", qPrintable(figureTable(figures)));
    for (const Figure &f : figures) {
        if (!f.met)
            return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        for (const Command &command : Commands) {
            // The command is looked up before any application object exists, since it decides
            // which kind to make.
            if (argc >= 2 && qstrcmp(argv[1], command.name) == 0) {
                const auto app = makeApplication(command.needs, argc, argv);
                // Drops the program's path and the command: of "save 5" only "5" reaches run. The
                // application object lives until the command has returned.
                return command.run(QCoreApplication::arguments().mid(2));
            }
        }
        return runSuite(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
