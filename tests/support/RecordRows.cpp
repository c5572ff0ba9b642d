#include "RecordRows.h"

#include <QSqlError>
#include <QSqlQuery>

namespace RecordRows {

QList<QStringList> read(const QSqlDatabase &db, QString *error)
{
    // SQLite's own text of each value, so 60.0 stays 60.0 and 59.85 stays 59.85.
    QStringList casts;
    for (const QString &column : columns)
        casts << QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    QSqlQuery q(db);
    QList<QStringList> rows;
    if (!q.exec(QStringLiteral("select %1 from IBPLG order by CNT").arg(casts.join(QLatin1Char(','))))) {
        if (error)
            *error = q.lastError().text();
        return rows;
    }
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < int(columns.size()); ++i)
            cells << q.value(i).toString();
        rows << cells;
    }
    return rows;
}

} // namespace RecordRows
