#pragma once
#include "export/Cp932Form.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;
class Cp932Reader;
class DayRecord;
struct Sql;
struct DictColumn;
class RecordLoader;
class Store;

// What an import did, for the closing message.
struct CsvImportResult
{
    int added = 0; // new days, and days that held only their date
    int alike = 0; // days the log holds with the same values
    int differing = 0; // days the log holds with other values: the log's are kept
    QStringList firstDiffering; // the first five of those dates
    int samples = 0; // sample lines skipped
    int cut = 0; // days written with a text cut to its column's length
    QStringList firstCut; // the first five of those dates
    int repeated = 0; // dates the file holds more than once, counted by their first line
    QStringList firstRepeated; // the first five of those dates
};

// Reads a CSV file as the export writes it back into the record table,
// merging by date: a new day becomes a new record, a day that holds only
// its date takes the file's values (written to its own row, whatever its
// record number), any other day is left as it is. Every
// line is checked as a save checks the page, through the statement
// builder, and the whole file is one transaction: the first bad line
// throws AppError naming it, and nothing at all is imported.
class CsvImport
{
public:
    static constexpr int ListedDates = 5;

    CsvImport(Store &store, RecordLoader &loader);

    // Told every few hundred lines how many lines were read and how many
    // days stored so far; false cancels the import, which then undoes all
    // of it and says so.
    using Progress = std::function<bool(qint64 lines, int days)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    static constexpr int ProgressLines = 256;

    // Imports the file, then reloads the record list with the clause it
    // shows, so a print range stays in force.
    CsvImportResult importFile(const QString &path);
    // The same from an open, seekable device, without the reload; a failure
    // names the file by the name given.
    CsvImportResult importFrom(QIODevice &in, const QString &name = QString());

private:
    void importLines(Cp932Reader &reader, CsvImportResult &result);
    void importLine(qint64 line, const QStringList &values, qlonglong &next, CsvImportResult &result);
    void readDate(qint64 line, DayRecord &day);
    void checkMarks(qint64 line, const DayRecord &day);
    bool noteRepeated(const QString &date, CsvImportResult &result);
    DayRecord build(qint64 line, const DayRecord &day, int id, const Sql &where);
    bool isCut(const DayRecord &day, const DayRecord &storable) const;
    void mergeDay(qint64 line, DayRecord day, const DayRecord &storable, qlonglong rowId, bool again, bool cut,
                  CsvImportResult &result);
    void countAdded(bool again, bool cut, const QString &date, CsvImportResult &result);
    void run(qint64 line);
    bool alike(const DictColumn &column, const QString &stored, const QString &incoming);
    void loadStoredDays();

    Store &m_store;
    RecordLoader &m_loader;
    QStringList m_columns; // the record table's columns in dictionary order
    QHash<QString, qlonglong> m_days; // date text -> rowid of its first record
    QSet<QString> m_seen; // dates of the file's lines so far
    QSet<QString> m_repeated; // dates already listed as repeated
    Cp932Form m_form;
    Progress m_progress;
};
