#pragma once
#include <QList>
#include <QString>
#include <utility>

class Cp932Writer;
class Notifier;
struct Sql;
class Store;

// Writes every record of the record table to 血圧.CSV under the current
// directory, in code page 932, one line a record, through a query of its
// own: the record list and the grids are not touched. The closing message
// names each character the code page cannot hold with the first date it
// stood on; the file has "?" in its place.
class CsvExport
{
public:
    CsvExport(Store &store, Notifier &notifier);

    // 1 writes every record to the CSV file.
    void uqpb1(int id);

    // 血圧/CSV/ under the current directory, with its closing separator,
    // and the file the export writes there.
    static QString directory();
    static QString filePath();

private:
    void exportRecords();
    // Each character the code page cannot hold, once, with the first date it
    // stood on.
    using Replaced = QList<std::pair<QString, QString>>;
    QString recordSelect();
    // Writes the rows the select reads.
    void writeRows(const Sql &select, Cp932Writer &writer, Replaced &replaced, const QString &file);
    // Where the date stands among the columns just selected; -1 when not.
    int dateColumn();
    static QString rowDate(const QByteArray &line, int column);

    Store &m_store;
    Notifier &m_notifier;
};
