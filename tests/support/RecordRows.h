#pragma once
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The record table as the tests write and compare it: a row is its column
// texts joined by '|', empty for NULL, each value as SQLite writes it as text.
namespace RecordRows {

// The record table's columns in their stored order.
inline const QStringList columns = {
    QStringLiteral("CNT"),  QStringLiteral("DT"),   QStringLiteral("KA1H"), QStringLiteral("KA1L"),
    QStringLiteral("KA1M"), QStringLiteral("KA2H"), QStringLiteral("KA2L"), QStringLiteral("KA2M"),
    QStringLiteral("KY1H"), QStringLiteral("KY1L"), QStringLiteral("KY1M"), QStringLiteral("KY2H"),
    QStringLiteral("KY2L"), QStringLiteral("KY2M"), QStringLiteral("TG"),   QStringLiteral("SJ1"),
    QStringLiteral("SJ2"),  QStringLiteral("SJ3"),  QStringLiteral("FYA"),  QStringLiteral("FYH"),
    QStringLiteral("FYY"),  QStringLiteral("MEM")};

// The sample record a new file starts with.
inline const QString sample = QStringLiteral("1|記入例|140|80|60||||||||||59.8|○|||○|||記入例");

// Every stored record of the file behind db, each as its column texts, in
// record number order; an error text in place of the rows when the select
// fails.
QList<QStringList> read(const QSqlDatabase &db, QString *error = nullptr);

} // namespace RecordRows
