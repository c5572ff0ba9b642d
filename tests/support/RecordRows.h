#pragma once
#include "store/RecordFields.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The record table as the tests write and compare it: a row is its column
// texts joined by '|', empty for NULL, each value as SQLite writes it as text.
// A day is built by naming its columns, never by position, so a column added
// to the record description changes no test that does not look at it.
namespace RecordRows {

// The record table's columns in their stored order.
inline const QStringList columns = RecordFields::columnNames();

// Columns and their values, for values a blank would cut ("MEM" = "朝, 夜").
using Values = QList<QPair<QString, QString>>;

// A day's column texts: its record number, its date, the named columns
// set and every other column empty. The columns are "NAME=value" words, as
// in "KA1H=128 MEM=memo"; a name the description lacks stops the test.
QStringList cells(int cnt, const QString &dt, const QString &named = QString());
QStringList cells(int cnt, const QString &dt, const Values &values);
// The same joined into a row.
QString day(int cnt, const QString &dt, const QString &named = QString());
QString day(int cnt, const QString &dt, const Values &values);
// The row with the named columns replaced.
QString withColumns(const QString &row, const QString &named);

// The sample record a new file starts with, from the description's sample
// values.
QStringList sampleCells();
inline const QString sample = sampleCells().join(QLatin1Char('|'));

// Writes the rows into the record table of db, naming each column and
// binding each value with its column's stored kind; an empty text is NULL.
// Returns why a row could not be written, empty when all were.
QString insert(const QSqlDatabase &db, const QStringList &rows);

// Every stored record of the file behind db, each as its column texts, in
// record number order (a number twice in the order written); an error text
// in place of the rows when the select fails.
QList<QStringList> read(const QSqlDatabase &db, QString *error = nullptr);

} // namespace RecordRows
