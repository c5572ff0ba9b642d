#include "DoctorRun.h"

#include "Probe.h"
#include "SilentNotifier.h"
#include "doctor/DoctorFigures.h"
#include "doctor/TrendChart.h"
#include "entry/steppers/Clock.h"
#include "store/PeriodRows.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QChart>
#include <QDir>
#include <QSqlQuery>
#include <cstring>
#include <sqlite3.h>

namespace {

constexpr int PeriodDays = 365;

// The year up to the log's last day, found before anything is timed.
std::pair<QString, QString> lastYear(Tdm &dm)
{
    dm.open(dm.qq, QStringLiteral("select max(DT) from IBPLG where DT like '____/__/__'"));
    dm.qq.next();
    const QDate last = Clock::parseDate(dm.qq.value(0).toString());
    dm.qq.finish();
    return {Clock::dateText(last.addDays(1 - PeriodDays)), Clock::dateText(last)};
}

} // namespace

namespace DoctorRun {

int ours(const QString &dir)
{
    QDir::setCurrent(dir);
    Tdm dm;
    SilentNotifier nobody;
    Store store(dm, &nobody);
    store.uqCdb();
    const auto [first, last] = lastYear(dm);
    QChart chart;

    const qint64 start = Probe::nowNs();
    const QList<QStringList> rows = PeriodRows::read(dm.csq(), first, last, DoctorFigures::columns());
    const DoctorFigures figures = DoctorFigures::compute(Clock::parseDate(first), Clock::parseDate(last), false, rows);
    TrendChart::fill(chart, figures, false);
    const qint64 end = Probe::nowNs();

    Probe::report("ms", double(end - start) / 1e6);
    Probe::report("days", double(figures.days.size()));
    return 0;
}

int floor(const QString &dir)
{
    QDir::setCurrent(dir);
    QString first, last;
    {
        Tdm dm;
        dm.connect(QStringLiteral("SQDB.DB"));
        std::tie(first, last) = lastYear(dm);
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2("SQDB.DB", &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    const QByteArray from = first.toUtf8();
    const QByteArray to = last.toUtf8();

    const qint64 start = Probe::nowNs();
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db,
                       "select DT, KA1H, KA1L, KA1M, KA2H, KA2L, KA2M, KY1H, KY1L, KY1M, KY2H, KY2L, KY2M, TG, "
                       "SJ1, SJ2, SJ3, FYA, FYH, FYY from IBPLG where DT >= ?1 and DT <= ?2 order by DT, CNT",
                       -1, &select, nullptr);
    sqlite3_bind_text(select, 1, from.constData(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(select, 2, to.constData(), int(to.size()), SQLITE_STATIC);
    long long readings = 0;
    double weight = 0;
    int marks = 0;
    int days = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        ++days;
        for (int column = 1; column <= 12; ++column)
            readings += sqlite3_column_int64(select, column);
        weight += sqlite3_column_double(select, 13);
        for (int column = 14; column <= 19; ++column) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(select, column));
            marks += text && std::strcmp(text, "○") == 0;
        }
    }
    sqlite3_finalize(select);
    const qint64 end = Probe::nowNs();
    sqlite3_close(db);

    Probe::report("ms", double(end - start) / 1e6);
    Probe::report("days", days);
    // Keeps the sums from being optimised away.
    Probe::report("sum", double(readings) + weight + marks);
    return 0;
}

} // namespace DoctorRun
