/*
 * Builds, writes and reads back rows of the IBPLG table, with the record description giving the
 * columns and their order. A row starts as an empty day, has columns set by name and is joined
 * with '|'; insert splits it again and binds each text by its field's kind. read returns texts in
 * the same column order, so written and stored rows compare directly. A value must not contain
 * '|', or the row no longer splits into the right number of columns.
 */
#include "RecordRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace RecordRows {

namespace {

QStringList &set(QStringList &cells, const QString &column, const QString &value)
{
    const qsizetype at = columns.indexOf(column);
    if (at < 0)
        qFatal("no column %s in the record description", qPrintable(column));
    cells[at] = value;
    return cells;
}

QStringList &setWords(QStringList &cells, const QString &named)
{
    // Each word is cut at its first '=': "MEM=a=b" sets MEM to "a=b", and "MEM=" empties it.
    for (const QString &word : named.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        set(cells, word.section(QLatin1Char('='), 0, 0), word.section(QLatin1Char('='), 1));
    return cells;
}

QStringList emptyDay(int cnt, const QString &dt)
{
    QStringList out(columns.size());
    set(out, QStringLiteral("CNT"), QString::number(cnt));
    return set(out, QStringLiteral("DT"), dt);
}

QVariant bound(const RecordField &field, const QString &text)
{
    // An invalid QVariant binds as NULL; without this an empty text would become 0 in a number
    // column.
    if (text.isEmpty())
        return QVariant();
    switch (field.stored()) {
    case RecordField::Stored::Integer:
        return text.toLongLong();
    case RecordField::Stored::Real:
        return text.toDouble();
    case RecordField::Stored::Text:
        break;
    }
    return text;
}

} // namespace

QStringList cells(int cnt, const QString &dt, const QString &named)
{
    QStringList out = emptyDay(cnt, dt);
    return setWords(out, named);
}

QStringList cells(int cnt, const QString &dt, const Values &values)
{
    QStringList out = emptyDay(cnt, dt);
    for (const auto &[column, value] : values)
        set(out, column, value);
    return out;
}

QString day(int cnt, const QString &dt, const QString &named)
{
    return cells(cnt, dt, named).join(QLatin1Char('|'));
}

QString day(int cnt, const QString &dt, const Values &values)
{
    return cells(cnt, dt, values).join(QLatin1Char('|'));
}

QString withColumns(const QString &row, const QString &named)
{
    QStringList out = row.split(QLatin1Char('|'));
    // split keeps empty parts, so a row with NULL columns still has the full count.
    if (out.size() != columns.size())
        qFatal("not a whole row: %s", qPrintable(row));
    return setWords(out, named).join(QLatin1Char('|'));
}

QStringList sampleCells()
{
    // Also runs before main, to initialize the header's sample constant, so it cannot depend on
    // anything a test sets up.
    QStringList out;
    for (const RecordField &field : RecordFields::all())
        out << QString::fromUtf16(field.sample);
    return out;
}

QString insert(const QSqlDatabase &db, const QStringList &rows)
{
    const std::span<const RecordField> fields = RecordFields::all();
    QSqlQuery q(db);
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    if (!q.prepare(QStringLiteral("insert into IBPLG (%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks)))
        return q.lastError().text();
    for (const QString &row : rows) {
        const QStringList texts = row.split(QLatin1Char('|'));
        if (texts.size() != columns.size())
            return QStringLiteral("not a whole row: ") + row;
        // One index picks both the text and its kind, which relies on all() and columnNames()
        // having the same order.
        for (qsizetype i = 0; i < texts.size(); ++i)
            q.addBindValue(bound(fields[i], texts.at(i)));
        // The first failing row ends the loop, and the rows before it are not taken back here.
        if (!q.exec())
            return row + QStringLiteral(": ") + q.lastError().text();
    }
    return QString();
}

QList<QStringList> read(const QSqlDatabase &db, QString *error)
{
    // SQLite's own text of each value, so 60.0 stays 60.0 and 59.85 stays 59.85.
    QStringList casts;
    for (const QString &column : columns)
        casts << QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    QSqlQuery q(db);
    QList<QStringList> rows;
    if (!q.exec(QStringLiteral("select %1 from IBPLG order by CNT, rowid").arg(casts.join(QLatin1Char(','))))) {
        if (error)
            *error = q.lastError().text();
        // A failed select and an empty table both give an empty list; only the error text tells
        // them apart.
        return rows;
    }
    while (q.next()) {
        QStringList texts;
        // A NULL stays NULL through the cast and becomes an empty text, matching what insert takes
        // for NULL.
        for (int i = 0; i < int(columns.size()); ++i)
            texts << q.value(i).toString();
        rows << texts;
    }
    return rows;
}

} // namespace RecordRows
