#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The days of a period as the doctor's page reads them: one select over the
// record table, bounded by the two date texts, in date order (a day stored
// twice comes in the order it was first recorded). It leaves the record list
// alone, so the other pages keep what they loaded.
namespace PeriodRows {

// Each row is the date text followed by the asked columns, every value in
// the store's text form (NULL as empty text). Throws AppError with SQLite's
// text.
QList<QStringList> read(const QSqlDatabase &db, const QString &first, const QString &last, const QStringList &columns);

} // namespace PeriodRows
