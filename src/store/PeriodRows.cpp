#include "store/PeriodRows.h"

#include "store/RecordFields.h"
#include "store/RowReader.h"
#include "store/Store.h"

namespace {

// A column name as an SQL identifier: quoted, inner quotes doubled.
QString identifier(QString name)
{
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

namespace PeriodRows {

QList<QStringList> read(const QSqlDatabase &db, const QString &first, const QString &last, const QStringList &columns)
{
    const QString date = RecordFields::nth(RecordField::Kind::Date, 0).columnName();
    const QString number = RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName();
    QStringList selected{date};
    for (const QString &column : columns)
        selected << identifier(column);
    // The bounds are parameters: whatever the date fields hold, it is only
    // ever compared as text.
    RowReader reader(db,
                     QStringLiteral("select %1 from %2 where %3 >= ?1 and %3 <= ?2 order by %3, %4")
                         .arg(selected.join(QStringLiteral(", ")), Store::RecordTable, date, number));
    reader.bindText(1, first);
    reader.bindText(2, last);
    const int count = reader.columnCount();
    QList<QStringList> rows;
    QByteArray text;
    while (reader.next()) {
        QStringList row;
        row.reserve(count);
        for (int column = 0; column < count; ++column) {
            // Most of a day's values are empty: no text to make for them.
            if (reader.stored(column) == RowReader::Stored::Null) {
                row.append(QString());
                continue;
            }
            // resize(0) keeps the buffer for the next value; clear() frees it.
            text.resize(0);
            reader.appendText(column, text);
            row.append(QString::fromUtf8(text));
        }
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace PeriodRows
