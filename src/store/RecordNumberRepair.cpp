#include "store/RecordNumberRepair.h"

#include "core/AppError.h"
#include "store/Migrations.h"
#include "store/RecordFields.h"
#include "store/RowReader.h"
#include "store/Store.h"
#include "store/Tdm.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

struct Renumbered
{
    qlonglong rowId;
    QString date;
};

AppError repairFailure(const QString &reason)
{
    return AppError(QStringLiteral("記録番号の重なりを直せませんでした（%1）").arg(reason));
}

// An integer and a real are the same number only when exactly equal:
// 2^53 + 1 and 2^53.0 are two. Every real from -2^63 up to below 2^63
// that has no fraction converts to a qint64 without loss.
bool sameNumber(qint64 integer, double real)
{
    return real >= -9223372036854775808.0 && real < 9223372036854775808.0 && std::trunc(real) == real
        && qint64(real) == integer;
}

QList<Renumbered> sharedNumbers(Tdm &dm, const QString &number, const QString &date)
{
    // The shared numbers are found once, so a long log is read in one pass.
    QSqlQuery query(dm.csq());
    dm.open(query,
            QStringLiteral("select rowid, %1, %2 from %3 where %1 in (select %1 from %3 group by %1 having "
                           "count(*) > 1) order by %1, rowid")
                .arg(number, date, Store::RecordTable));
    QList<Renumbered> rows;
    QVariant previous;
    while (query.next()) {
        const QVariant shared = query.value(1);
        if (shared == previous)
            rows.append({query.value(0).toLongLong(), query.value(2).toString()});
        previous = shared;
    }
    std::sort(rows.begin(), rows.end(), [](const Renumbered &a, const Renumbered &b) { return a.rowId < b.rowId; });
    return rows;
}

} // namespace

namespace RecordNumberRepair {

// The walk costs what one read of the index on the numbers does, where
// the grouping sorts and counts the whole log. What the grouping takes for
// one number, as SQLite 3.40 shows: an integer and a real of equal value
// (5 and 5.0, 0 and -0.0), exactly (2^53 + 1 and 2^53.0 are two); never a
// text and a number ('7' and 7), nor a text and a BLOB of its bytes; two
// texts or two BLOBs of the same bytes (BINARY: 'abc' and 'ABC' are two).
// NULLs are grouped together but never shared, as `NULL in` is not true.
// The order puts numbers before texts and texts before BLOBs, so equal
// values are neighbours.
bool anyShared(const QSqlDatabase &db)
{
    const QString number = RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName();
    if (RowReader::collation(db, Store::RecordTable, number).compare(u"BINARY", Qt::CaseInsensitive) != 0)
        return true;
    using Stored = RowReader::Stored;
    RowReader numbers(
        db, QStringLiteral("select %1 from %2 where %1 is not null order by %1").arg(number, Store::RecordTable));
    Stored previous = Stored::Null;
    qint64 previousInteger = 0;
    double previousReal = 0;
    QByteArray previousBytes;
    while (numbers.next()) {
        const Stored stored = numbers.stored(0);
        switch (stored) {
        case Stored::Integer: {
            const qint64 value = numbers.integer(0);
            if ((previous == Stored::Integer && previousInteger == value)
                || (previous == Stored::Real && sameNumber(value, previousReal)))
                return true;
            previousInteger = value;
            break;
        }
        case Stored::Real: {
            const double value = numbers.real(0);
            if ((previous == Stored::Real && previousReal == value)
                || (previous == Stored::Integer && sameNumber(previousInteger, value)))
                return true;
            previousReal = value;
            break;
        }
        case Stored::Text:
        case Stored::Blob: {
            const QByteArrayView value = numbers.bytes(0);
            if (previous == stored && value == previousBytes)
                return true;
            previousBytes = value.toByteArray();
            break;
        }
        case Stored::Null:
            break;
        }
        previous = stored;
    }
    return false;
}

QStringList run(const QString &logPath)
{
    const QFileInfo log(logPath);
    if (!log.isFile() || log.size() == 0)
        return {};
    Tdm dm;
    dm.connect(logPath);
    QSqlDatabase db = dm.csq();
    // A log the window will refuse (written by a newer program) is left
    // as it is; the window says why.
    if (!db.tables().contains(Store::RecordTable) || Migrations::refusal(logPath, Migrations::version(db)))
        return {};
    const QString number = RecordFields::nth(RecordField::Kind::RecordNumber, 0).columnName();
    const QString date = RecordFields::nth(RecordField::Kind::Date, 0).columnName();
    QList<Renumbered> rows;
    try {
        if (anyShared(db))
            rows = sharedNumbers(dm, number, date);
    } catch (const AppError &e) {
        throw repairFailure(e.text());
    }
    if (rows.isEmpty())
        return {};
    if (!dm.readOnly().isEmpty())
        throw repairFailure(dm.readOnly());
    if (!db.transaction())
        throw repairFailure(Tdm::reason(db.lastError()));
    QStringList dates;
    try {
        QSqlQuery highest(db);
        dm.open(highest, QStringLiteral("select max(%1) from %2").arg(number, Store::RecordTable));
        qlonglong next = highest.next() ? highest.value(0).toLongLong() : 0;
        highest.finish();
        QSqlQuery update(db);
        if (!update.prepare(QStringLiteral("update %1 set %2 = ? where rowid = ?").arg(Store::RecordTable, number)))
            throw AppError(Tdm::reason(update.lastError()));
        for (const Renumbered &row : std::as_const(rows)) {
            update.addBindValue(++next);
            update.addBindValue(row.rowId);
            if (!update.exec() || update.numRowsAffected() != 1)
                throw AppError(Tdm::reason(update.lastError()));
            dates.append(row.date);
        }
        update.finish();
        if (!db.commit())
            throw AppError(Tdm::reason(db.lastError()));
    } catch (const AppError &e) {
        db.rollback();
        throw repairFailure(e.text());
    }
    return dates;
}

QString notice(const QStringList &dates)
{
    return QStringLiteral("同じ記録番号の記録があったため、次の日の記録に新しい記録番号を付けました: %1")
        .arg(dates.join(QStringLiteral("、")));
}

} // namespace RecordNumberRepair
