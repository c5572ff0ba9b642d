#pragma once
#include "store/RecordFields.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The record table as the tests write and compare it: a row is its column
// texts joined by '|', empty for NULL, each value as SQLite writes it as text.
namespace RecordRows {

// The record table's columns in their stored order.
inline const QStringList columns = RecordFields::columnNames();

// The sample record a new file starts with.
inline const QString sample = QStringLiteral("1|記入例|140|80|60||||||||||59.8|○|||○|||記入例");

// Every stored record of the file behind db, each as its column texts, in
// record number order; an error text in place of the rows when the select
// fails.
QList<QStringList> read(const QSqlDatabase &db, QString *error = nullptr);

} // namespace RecordRows
