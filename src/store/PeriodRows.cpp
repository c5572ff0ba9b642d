#include "store/PeriodRows.h"

#include "store/RecordFields.h"
#include "store/RowReader.h"
#include "store/Store.h"

#include <QHash>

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
    auto made = [&reader, &text](int column) {
        text.resize(0); // keeps the buffer, which clear() would free
        reader.appendText(column, text);
        return QString::fromUtf8(text);
    };
    // Readings and marks repeat from day to day: each distinct stored value
    // is made text once and shared after.
    QHash<qint64, QString> integers;
    QHash<QByteArray, QString> texts;
    while (reader.next()) {
        QStringList row;
        row.reserve(count);
        for (int column = 0; column < count; ++column) {
            switch (reader.stored(column)) {
            case RowReader::Stored::Null:
                row.append(QString());
                break;
            case RowReader::Stored::Integer: {
                auto known = integers.constFind(reader.integer(column));
                if (known == integers.cend())
                    known = integers.insert(reader.integer(column), made(column));
                row.append(*known);
                break;
            }
            case RowReader::Stored::Text: {
                // The stored bytes looked up in place; copied only when new.
                const QByteArrayView stored = reader.bytes(column);
                const QByteArray bytes = QByteArray::fromRawData(stored.data(), stored.size());
                auto known = texts.constFind(bytes);
                if (known == texts.cend()) {
                    // Copied before the text is asked for, which may convert the bytes.
                    QByteArray key(bytes.constData(), bytes.size());
                    known = texts.insert(std::move(key), made(column));
                }
                row.append(*known);
                break;
            }
            default:
                row.append(made(column));
                break;
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace PeriodRows
