#include "LogFile.h"

#include "store/Store.h"
#include "store/Tdm.h"

#include <QDir>
#include <QFile>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

const char *const Columns = "CNT, DT, KA1H, KA1L, KA1M, KA2H, KA2L, KA2M, KY1H, KY1L, KY1M, KY2H, KY2L, KY2M, "
                            "TG, SJ1, SJ2, SJ3, FYA, FYH, FYY, MEM";

// Memo phrases a person writes; all of them fit code page 932.
const char *const Phrases[] = {"頭痛",
                               "よく眠れた",
                               "少し肩こりあり",
                               "散歩30分",
                               "塩分控えめの食事",
                               "寝不足",
                               "通院日。薬を変更、様子を見る",
                               "朝から寒い",
                               "飲み会",
                               "めまい少々",
                               "体調良好",
                               "夜中に2回起きた。朝の測定は遅め",
                               "風邪気味、熱37.2度",
                               "降圧剤を半錠に減らすよう言われた"};

class RowMaker
{
public:
    explicit RowMaker(unsigned seed)
        : m_random(seed)
    {
    }

    bool chance(int percent) { return int(m_random() % 100) < percent; }
    int between(int low, int high) { return low + int(m_random() % unsigned(high - low + 1)); }

    // Mostly a phrase or a few; now and then a long note, cut at the
    // column's 200 characters as the program cuts it.
    QByteArray memo()
    {
        QString text;
        const int roll = between(0, 99);
        const int phrases = roll < 60 ? 1 : roll < 95 ? between(2, 4) : between(8, 16);
        for (int i = 0; i < phrases; ++i) {
            if (i > 0)
                text += QStringLiteral("、");
            text += QString::fromUtf8(Phrases[between(0, int(std::size(Phrases)) - 1)]);
        }
        return text.left(200).toUtf8();
    }

private:
    std::mt19937 m_random;
};

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// One reading: systolic, diastolic, pulse, each NULL now and then, the whole
// reading missing more often for the second measurement.
void bindReading(sqlite3_stmt *insert, int column, RowMaker &rows, int filledPercent)
{
    const bool taken = rows.chance(filledPercent);
    const int values[] = {rows.between(105, 165), rows.between(58, 102), rows.between(52, 95)};
    for (int i = 0; i < 3; ++i) {
        if (taken && rows.chance(98))
            sqlite3_bind_int(insert, column + i, values[i]);
        else
            sqlite3_bind_null(insert, column + i);
    }
}

void bindMark(sqlite3_stmt *insert, int column, RowMaker &rows, int circlePercent, int crossPercent)
{
    const int roll = rows.between(0, 99);
    if (roll < circlePercent)
        sqlite3_bind_text(insert, column, "○", -1, SQLITE_STATIC);
    else if (roll < circlePercent + crossPercent)
        sqlite3_bind_text(insert, column, "×", -1, SQLITE_STATIC);
    else
        sqlite3_bind_null(insert, column);
}

// The program itself makes the file: the dictionary, the record table from
// it and the sample row, exactly as a first start does.
void createWithTheProgram(const QString &dir)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    {
        Tdm dm;
        Store store(dm, nullptr);
        store.uqCdb();
    }
    QDir::setCurrent(previous);
}

} // namespace

namespace LogFile {

QString columnList()
{
    return QString::fromLatin1(Columns);
}

void write(const QString &dir, int days, const QDate &lastDay)
{
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("SQDB.DB"));
    QFile::remove(path);
    createWithTheProgram(dir);

    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *insert = nullptr;
    const std::string sql =
        std::string("insert into IBPLG (") + Columns + ") values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr), db, "prepare");

    RowMaker rows(20240510u + unsigned(days));
    const QDate first = lastDay.addDays(1 - days);
    for (int day = 0; day < days; ++day) {
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        sqlite3_bind_int(insert, 1, day + 2); // the sample row is record 1
        const QByteArray date = first.addDays(day).toString(QStringLiteral("yyyy/MM/dd")).toUtf8();
        sqlite3_bind_text(insert, 2, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        bindReading(insert, 3, rows, 95);
        bindReading(insert, 6, rows, 70);
        bindReading(insert, 9, rows, 90);
        bindReading(insert, 12, rows, 60);
        if (rows.chance(85))
            sqlite3_bind_double(insert, 15, rows.between(550, 780) / 10.0);
        for (int column = 16; column <= 18; ++column)
            bindMark(insert, column, rows, 8, 2);
        for (int column = 19; column <= 21; ++column)
            bindMark(insert, column, rows, 85, 5);
        if (rows.chance(40)) {
            const QByteArray memo = rows.memo();
            sqlite3_bind_text(insert, 22, memo.constData(), int(memo.size()), SQLITE_TRANSIENT);
        }
        check(sqlite3_step(insert), db, "insert");
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

} // namespace LogFile
