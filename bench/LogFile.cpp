#include "LogFile.h"

#include "store/RecordFields.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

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

// How often each reading of a day is taken: the second of an occasion less
// often than the first.
constexpr int ReadingTakenPercent[RecordFields::ReadingCount] = {95, 70, 90, 60};

// Each column's value by its kind in the record description, so the rows
// follow the description wherever its columns stand. A reading is taken or
// missing whole, and now and then one of its values is missing alone.
class DayBinder
{
public:
    DayBinder(sqlite3_stmt *insert, RowMaker &rows)
        : m_insert(insert),
          m_rows(rows)
    {
    }

    void bind(int parameter, const RecordField &field, int day, const QByteArray &date)
    {
        switch (field.kind) {
        case RecordField::Kind::RecordNumber:
            sqlite3_bind_int(m_insert, parameter, day + 2); // the sample row is record 1
            break;
        case RecordField::Kind::Date:
            sqlite3_bind_text(m_insert, parameter, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            break;
        case RecordField::Kind::Reading:
            bindReading(parameter, field);
            break;
        case RecordField::Kind::Weight:
            if (m_rows.chance(85))
                sqlite3_bind_double(m_insert, parameter, m_rows.between(550, 780) / 10.0);
            break;
        case RecordField::Kind::Symptom:
            bindMark(parameter, 8, 2);
            break;
        case RecordField::Kind::Medication:
            bindMark(parameter, 85, 5);
            break;
        case RecordField::Kind::Memo:
            if (m_rows.chance(40)) {
                const QByteArray memo = m_rows.memo();
                sqlite3_bind_text(m_insert, parameter, memo.constData(), int(memo.size()), SQLITE_TRANSIENT);
            }
            break;
        }
    }

private:
    void bindReading(int parameter, const RecordField &field)
    {
        if (field.measure == RecordField::Measure::Systolic) {
            m_taken = m_rows.chance(ReadingTakenPercent[field.reading]);
            m_values[0] = m_rows.between(105, 165);
            // A pair a body can have, as the import requires: the low at
            // least 10 below the high.
            m_values[1] = m_rows.between(58, std::min(102, m_values[0] - 10));
            m_values[2] = m_rows.between(52, 95);
        }
        const int measure = field.measure == RecordField::Measure::Systolic ? 0
            : field.measure == RecordField::Measure::Diastolic              ? 1
                                                                            : 2;
        if (m_taken && m_rows.chance(98))
            sqlite3_bind_int(m_insert, parameter, m_values[measure]);
    }

    void bindMark(int parameter, int circlePercent, int crossPercent)
    {
        const int roll = m_rows.between(0, 99);
        if (roll < circlePercent)
            sqlite3_bind_text(m_insert, parameter, "○", -1, SQLITE_STATIC);
        else if (roll < circlePercent + crossPercent)
            sqlite3_bind_text(m_insert, parameter, "×", -1, SQLITE_STATIC);
    }

    sqlite3_stmt *m_insert;
    RowMaker &m_rows;
    bool m_taken = false;
    int m_values[RecordFields::MeasureCount] = {};
};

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
    return RecordFields::columnNames().join(QStringLiteral(", "));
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
    const QStringList columns = RecordFields::columnNames();
    const QString sql = QStringLiteral("insert into IBPLG (%1) values (%2)")
                            .arg(columnList(), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &insert, nullptr), db, "prepare");

    RowMaker rows(20240510u + unsigned(days));
    DayBinder binder(insert, rows);
    const QDate first = lastDay.addDays(1 - days);
    for (int day = 0; day < days; ++day) {
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        const QByteArray date = first.addDays(day).toString(QStringLiteral("yyyy/MM/dd")).toUtf8();
        int parameter = 1;
        for (const RecordField &field : RecordFields::all())
            binder.bind(parameter++, field, day, date);
        check(sqlite3_step(insert), db, "insert");
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

} // namespace LogFile
