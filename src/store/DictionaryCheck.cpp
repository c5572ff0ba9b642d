/*
 * Walks the dictionary rows and the described fields side by side and reports the first position
 * where they disagree. A row's kind is first reduced to a stored type, so different spellings of
 * one type compare equal, while the message quotes the row's own name and kind.
 */
#include "store/DictionaryCheck.h"

#include "store/RecordFields.h"

namespace {

std::optional<RecordField::Stored> storedKindOf(const DictColumn &row)
{
    if (row.isText())
        return RecordField::Stored::Text;
    if (row.kind.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0)
        return RecordField::Stored::Integer;
    if (row.kind.compare(QLatin1String("real"), Qt::CaseInsensitive) == 0)
        return RecordField::Stored::Real;
    // An unknown kind gives no value, which is unequal to every stored type, so its row is
    // reported as different.
    return std::nullopt;
}

// As the dictionary writes the kind of a new log.
QLatin1String kindText(RecordField::Stored stored)
{
    switch (stored) {
    case RecordField::Stored::Integer:
        return QLatin1String("integer");
    case RecordField::Stored::Real:
        return QLatin1String("real");
    case RecordField::Stored::Text:
        break;
    }
    return QLatin1String("nchar");
}

} // namespace

namespace DictionaryCheck {

std::optional<QString> firstDifference(const QList<DictColumn> &rows)
{
    const auto fields = RecordFields::all();
    const qsizetype described = qsizetype(fields.size());
    // Running to the longer list catches surplus and shortage alike: with 3 fields and matching
    // rows before, a fourth row is extra, and 2 rows leave position 3 missing.
    for (qsizetype k = 0; k < qMax(described, rows.size()); ++k) {
        const qsizetype position = k + 1;
        if (k >= described) {
            return QStringLiteral("%1 番目の行 %2 は余分です(記録の列は %3 列です)。")
                .arg(position)
                .arg(rows.at(k).name)
                .arg(described);
        }
        const RecordField &field = fields[size_t(k)];
        const QString expected = QStringLiteral("%1(%2)").arg(field.columnName(), kindText(field.stored()));
        if (k >= rows.size())
            return QStringLiteral("%1 番目の列 %2 の行がありません。").arg(position).arg(expected);
        const DictColumn &row = rows.at(k);
        if (row.name.compare(field.columnName(), Qt::CaseInsensitive) != 0 || storedKindOf(row) != field.stored()) {
            // The three texts go in with one call, so a percent sign in the row's name or kind is
            // not taken for a placeholder.
            return QStringLiteral("%1 番目の列は %2 のはずが、%3(%4)です。")
                .arg(position)
                .arg(expected, row.name, row.kind);
        }
    }
    return std::nullopt;
}

} // namespace DictionaryCheck
