#include "store/PeriodRows.h"

#include "store/RowReader.h"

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
    QStringList selected{QStringLiteral("DT")};
    for (const QString &column : columns)
        selected << identifier(column);
    // The bounds are parameters: whatever the date fields hold, it is only
    // ever compared as text.
    RowReader reader(db,
                     QStringLiteral("select %1 from IBPLG where DT >= ?1 and DT <= ?2 order by DT, CNT")
                         .arg(selected.join(QStringLiteral(", "))));
    reader.bindText(1, first);
    reader.bindText(2, last);
    const int count = reader.columnCount();
    QList<QStringList> rows;
    QByteArray text;
    while (reader.next()) {
        QStringList row;
        row.reserve(count);
        for (int column = 0; column < count; ++column) {
            text.clear();
            reader.appendText(column, text);
            row << QString::fromUtf8(text);
        }
        rows << row;
    }
    return rows;
}

} // namespace PeriodRows
