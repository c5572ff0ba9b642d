#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

class QIODevice;
class Cp932Reader;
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
};

// Reads a CSV file as the export writes it back into the record table,
// merging by date: a new day becomes a new record, a day that holds only
// its date takes the file's values, any other day is left as it is. Every
// line is checked as a save checks the page, through the statement
// builder, and the whole file is one transaction: the first bad line
// throws AppError naming it, and nothing at all is imported.
class CsvImport
{
public:
    static constexpr int ListedDates = 5;

    CsvImport(Store &store, RecordLoader &loader);

    // Imports the file, then reloads the record list with the clause it
    // shows, so a print range stays in force.
    CsvImportResult importFile(const QString &path);
    // The same from an open, seekable device, without the reload.
    CsvImportResult importFrom(QIODevice &in);

private:
    void importLines(Cp932Reader &reader, CsvImportResult &result);
    void importLine(qint64 line, QStringList &values, qlonglong &next, CsvImportResult &result);
    void run(qint64 line);
    void fillSlots(const QStringList &values, const QString &cnt);
    QString storedDayQuery(qlonglong rowId, const QStringList &literals) const;
    void loadStoredDays();

    Store &m_store;
    RecordLoader &m_loader;
    QStringList m_columns; // the record table's columns in dictionary order
    QHash<QString, qlonglong> m_days; // date text -> rowid of its first record
};
