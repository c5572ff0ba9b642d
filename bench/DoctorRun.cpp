#include "DoctorRun.h"

#include "Probe.h"
#include "SilentNotifier.h"
#include "doctor/DoctorFigures.h"
#include "doctor/TrendChart.h"
#include "entry/steppers/Clock.h"
#include "store/PeriodRows.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDir>
#include <QLineSeries>
#include <QSqlQuery>
#include <QValueAxis>
#include <charconv>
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

    qsizetype points = 0;
    for (Occasion occasion : {Morning, Evening}) {
        for (Measure measure : {Systolic, Diastolic}) {
            for (const DoctorFigures::Run &run : figures.runs(occasion, measure))
                points += run.days.size();
        }
    }
    Probe::report("ms", double(end - start) / 1e6);
    Probe::report("days", double(figures.days.size()));
    Probe::report("points", double(points));
    return 0;
}

// The floor draws a chart as well as summing the year: ours is figures and
// a chart, and a select alone leaves out what Qt Charts costs for any chart
// of a year. Its chart is the one anyone would write by hand for the same
// picture: the kinds ours draws (the morning and evening systolic and
// diastolic means of each day), each a line series per run of days, since
// a Qt Charts line cannot leave a gap, filled at once; the same kinds of
// axes; no reference lines, no figures.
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
    const qint64 firstDay = Clock::parseDate(first).toJulianDay();
    QChart chart;

    const qint64 start = Probe::nowNs();
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db,
                       "select DT, KA1H, KA1L, KA1M, KA2H, KA2L, KA2M, KY1H, KY1L, KY1M, KY2H, KY2L, KY2M, TG, "
                       "SJ1, SJ2, SJ3, FYA, FYH, FYY from IBPLG where DT >= ?1 and DT <= ?2 order by DT, CNT",
                       -1, &select, nullptr);
    sqlite3_bind_text(select, 1, from.constData(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(select, 2, to.constData(), int(to.size()), SQLITE_STATIC);
    // Each kind drawn (morning high and low, evening high and low): its
    // column in the day's two readings, and the column of the other half of
    // the pair, without which a reading's half is not drawn.
    constexpr int KindColumns[4][2] = {{1, 4}, {2, 5}, {7, 10}, {8, 11}};
    constexpr int PairColumns[4][2] = {{2, 5}, {1, 4}, {8, 11}, {7, 10}};
    // A line has no gaps: a day without the kind's reading ends its line,
    // and the next day it has starts another.
    QList<QList<QPointF>> points[4];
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
        const auto *date = reinterpret_cast<const char *>(sqlite3_column_text(select, 0));
        int year = 0, month = 0, day = 0;
        std::from_chars(date, date + 4, year);
        std::from_chars(date + 5, date + 7, month);
        std::from_chars(date + 8, date + 10, day);
        const double x = double(QDate(year, month, day).toJulianDay() - firstDay);
        for (int kind = 0; kind < 4; ++kind) {
            double sum = 0;
            int taken = 0;
            for (int reading = 0; reading < 2; ++reading) {
                const int column = KindColumns[kind][reading];
                if (sqlite3_column_type(select, column) != SQLITE_NULL
                    && sqlite3_column_type(select, PairColumns[kind][reading]) != SQLITE_NULL) {
                    sum += sqlite3_column_double(select, column);
                    ++taken;
                }
            }
            if (!taken)
                continue;
            if (points[kind].isEmpty() || points[kind].last().last().x() != x - 1)
                points[kind].append(QList<QPointF>());
            points[kind].last().append(QPointF(x, sum / taken));
        }
    }
    sqlite3_finalize(select);

    const double periodDays = double(PeriodDays);
    auto *x = new QValueAxis;
    x->setRange(-0.5, periodDays - 0.5);
    auto *dates = new QCategoryAxis;
    dates->setRange(-0.5, periodDays - 0.5);
    constexpr int Labels = 8;
    for (int label = 0; label < Labels; ++label) {
        const qint64 at = label * PeriodDays / Labels;
        dates->append(QDate::fromJulianDay(firstDay + at).toString(QStringLiteral("M/d")), double(at));
    }
    auto *y = new QValueAxis;
    y->setRange(40, 180);
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(dates, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    const QString names[4] = {QStringLiteral("朝 収縮期"), QStringLiteral("朝 拡張期"), QStringLiteral("夕 収縮期"),
                              QStringLiteral("夕 拡張期")};
    qsizetype drawn = 0;
    for (int kind = 0; kind < 4; ++kind) {
        for (const QList<QPointF> &line : std::as_const(points[kind])) {
            auto *series = new QLineSeries;
            if (&line == &points[kind].first())
                series->setName(names[kind]);
            series->replace(line);
            chart.addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
            drawn += line.size();
        }
    }
    const qint64 end = Probe::nowNs();
    sqlite3_close(db);

    Probe::report("ms", double(end - start) / 1e6);
    Probe::report("days", days);
    Probe::report("points", double(drawn));
    // Keeps the sums from being optimised away.
    Probe::report("sum", double(readings) + weight + marks);
    return 0;
}

} // namespace DoctorRun
