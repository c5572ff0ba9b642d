/*
 * Measures what a Return in a reading costs, once through the real window and once as a bare
 * sqlite3 update and commit on the same SQDB.DB. Both loops alternate between two readings, run
 * one time more than asked and leave that first run out of the report. Each ends by reading the
 * row back over a fresh read-only connection, so a value that reached only the screen fails the
 * measurement.
 */
#include "SaveRoundTrip.h"

#include "LogFile.h"
#include "Probe.h"
#include "app/TBPLGF.h"
#include "entry/EntryPage.h"
#include "entry/steppers/Clock.h"
#include "store/RecordFields.h"
#include "store/Tdm.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Two values in turn, so every Return really changes the stored row.
QString readingFor(int run)
{
    // Run 0 gives 130 and run 1 gives 131. With five returns the last run is 5, so a process ends
    // on 131 and the next one's run 0 changes the row again.
    return QString::number(130 + run % 2);
}

QString labelText(const TBPLGF &window, const char *name)
{
    // A label not found gives a null string, which differs from the text waited for, so the caller
    // times out instead of dereferencing null.
    const auto *label = window.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QString();
}

// The stored first morning systolic of the last record, read past the program.
QString storedReading(const QString &dir)
{
    sqlite3 *db = nullptr;
    QString value;
    // A connection of its own sees only what was committed. A failed open, a failed query or an
    // empty table all give an empty string, which matches neither reading.
    if (sqlite3_open_v2(QDir(dir).filePath(QStringLiteral("SQDB.DB")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *query = nullptr;
        if (sqlite3_prepare_v2(db, "select KA1H from IBPLG order by CNT desc limit 1", -1, &query, nullptr) == SQLITE_OK
            && sqlite3_step(query) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
        sqlite3_finalize(query);
    }
    // sqlite3 hands out a handle even when opening fails, so the close stands outside the success
    // branch.
    sqlite3_close(db);
    return value;
}

// The update the page builds for the last record, with its own values but
// the first morning systolic: every column, integers bare, texts quoted.
std::string updateOfLastRecord(sqlite3 *db, const QString &reading)
{
    const std::string columns = LogFile::columnList().toStdString();
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, ("select " + columns + " from IBPLG order by CNT desc limit 1").c_str(), -1, &query,
                       nullptr);
    // This index is used as a position in the select above, so columnNames() and
    // LogFile::columnList() must list the columns in the same order.
    const int changed =
        int(RecordFields::columnNames().indexOf(RecordFields::reading(0, RecordField::Measure::Systolic).columnName()));
    std::string sql = " update IBPLG set ";
    std::string cnt;
    if (sqlite3_step(query) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(query); ++i) {
            std::string literal;
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(query, i));
            if (i == changed)
                literal = reading.toStdString();
            else if (!text)
                literal = "NULL";
            else if (sqlite3_column_type(query, i) == SQLITE_TEXT)
                literal = "'" + std::string(text) + "'";
            else
                literal = text;
            // The where clause takes its key from the first column, so CNT has to stay first in
            // the column list.
            if (i == 0)
                cnt = literal;
            sql += std::string(i ? ", " : "") + sqlite3_column_name(query, i) + " = " + literal;
        }
    }
    sqlite3_finalize(query);
    return sql + " where cnt = " + cnt;
}

} // namespace

namespace SaveRoundTrip {

int ours(const QString &dir, int returns)
{
    // The window is never told the directory; it finds the log through the working directory, so
    // this comes before it is built.
    QDir::setCurrent(dir);
    TBPLGF window;
    Tdm dm;
    window.attach(dm);
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitFor([&] { return labelText(window, "p02ModL") == QStringLiteral("修正"); }, 60000))
        return Probe::fail(QStringLiteral("the start-up did not load today's record"));

    QLineEdit *field = window.entryPage().valueFields().first();
    const QString today = Clock::todayText();
    // The bound is inclusive: five returns make six saves, of which runs 1 to 5 are reported.
    for (int run = 0; run <= returns; ++run) {
        const QString value = readingFor(run);
        field->setText(value);
        field->setFocus(Qt::OtherFocusReason);
        // Events caused by the new text and focus are worked off before the clock starts.
        QCoreApplication::processEvents();

        const qint64 start = Probe::nowNs();
        QTest::keyClick(field, Qt::Key_Return);
        // Work the key press only posted, such as a repaint, belongs to the measured time.
        QCoreApplication::processEvents();
        const qint64 end = Probe::nowNs();

        const QWidget *focus = QApplication::focusWidget();
        // Checked after the clock has stopped. The value, the day, the label and the focus must
        // all be right, or a Return that did nothing would count as a fast save.
        if (field->text() != value || window.entryPage().dateField()->text() != today
            || labelText(window, "p02ModL") != QStringLiteral("修正") || !focus
            || focus->objectName() != QLatin1String("p202ka1lE"))
            return Probe::fail(QStringLiteral("the save did not show the saved day with the focus moved on"));
        if (run > 0)
            Probe::report("ms", double(end - start) / 1e6);
    }
    window.close();
    if (storedReading(dir) != readingFor(returns))
        return Probe::fail(QStringLiteral("the last save is not in the file"));
    return 0;
}

int floor(const QString &dir, int returns)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QDir(dir).filePath(QStringLiteral("SQDB.DB")).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr)
        != SQLITE_OK)
        return Probe::fail(QStringLiteral("cannot open the log"));
    // Both statements are built from the stored row before the loop, so putting the text together
    // is not timed.
    std::vector<std::string> updates{updateOfLastRecord(db, readingFor(0)), updateOfLastRecord(db, readingFor(1))};

    for (int run = 0; run <= returns; ++run) {
        const qint64 start = Probe::nowNs();
        // The commit is inside the timed span, since the save it is compared with commits too. The
        // chain stops at the first call that fails.
        const bool ok = sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_exec(db, updates[run % 2].c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        const qint64 end = Probe::nowNs();
        // A commit leaves sqlite3_changes() alone, so this is still the count of the update:
        // exactly one row must have matched.
        if (!ok || sqlite3_changes(db) != 1)
            return Probe::fail(QString::fromUtf8(sqlite3_errmsg(db)));
        if (run > 0)
            Probe::report("ms", double(end - start) / 1e6);
    }
    sqlite3_close(db);
    if (storedReading(dir) != readingFor(returns))
        return Probe::fail(QStringLiteral("the last update is not in the file"));
    return 0;
}

} // namespace SaveRoundTrip
