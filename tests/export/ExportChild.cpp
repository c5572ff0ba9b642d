// Runs the CSV export as the window does, in a process of its own, so a
// test can give it a small file size limit or kill it while it writes.
// Each message it would show goes to stdout as "inform: TEXT", an error as
// "error: TEXT".
//
// Usage: export_child DIR [FILE-SIZE-LIMIT], DIR holding SQDB.DB.
#include "core/AppError.h"
#include "core/Notifier.h"
#include "export/CsvExport.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

class PrintingNotifier : public Notifier
{
public:
    void inform(const QString &text) override
    {
        std::printf("inform: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
    }
    void setBusy(bool) override {}
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || !QDir::setCurrent(args.at(1))) {
        std::fprintf(stderr, "usage: export_child DIR [FILE-SIZE-LIMIT]\n");
        return 2;
    }
    // Past the limit a write fails with EFBIG, as on a full disk, instead
    // of the signal ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    PrintingNotifier notifier;
    Tdm dm;
    Store store(dm, &notifier);
    try {
        store.uqCdb();
        if (args.size() > 2) {
            // The limit holds for every file the process writes: the sort
            // of the export's select stays in memory, so only the CSV file
            // meets it, as a full disk under the working directory would.
            QSqlQuery pragma(dm.csq());
            if (!pragma.exec(QStringLiteral("PRAGMA temp_store = MEMORY"))) {
                std::fprintf(stderr, "temp_store: %s\n", qPrintable(pragma.lastError().text()));
                return 2;
            }
            const rlim_t limit = args.at(2).toULongLong();
            const rlimit size{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &size) != 0) {
                std::perror("setrlimit");
                return 2;
            }
        }
        CsvExport csv(store, notifier);
        csv.uqpb1(1);
    } catch (const AppError &e) {
        std::printf("error: %s\n", e.text().toUtf8().constData());
        return 1;
    }
    return 0;
}
