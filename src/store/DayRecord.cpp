/*
 * Keeps a record as one list of texts whose positions are those of RecordFields::all(). The
 * constructor sizes the list, and access by field turns the field into its index. The number and
 * the date are ordinary entries, found as the first field of their kind.
 */
#include "store/DayRecord.h"

#include "core/AppError.h"

namespace {

const RecordField &numberField()
{
    return RecordFields::nth(RecordField::Kind::RecordNumber, 0);
}

const RecordField &dateField()
{
    return RecordFields::nth(RecordField::Kind::Date, 0);
}

} // namespace

DayRecord::DayRecord()
    : m_texts(qsizetype(RecordFields::all().size()))
{
}

DayRecord DayRecord::sample()
{
    DayRecord record;
    for (const RecordField &field : RecordFields::all())
        record[field] = QString::fromUtf16(field.sample);
    return record;
}

DayRecord DayRecord::fromTexts(const QStringList &texts)
{
    DayRecord record;
    // The count is the only check here: the right number of texts in a wrong order would land
    // under the wrong fields.
    if (texts.size() != record.m_texts.size())
        throw AppError(
            QStringLiteral("記録の値が %1 個あります (%2 個のはずです)").arg(texts.size()).arg(record.m_texts.size()));
    record.m_texts = texts;
    return record;
}

const QString &DayRecord::operator[](const RecordField &field) const
{
    return m_texts.at(RecordFields::indexOf(field));
}

QString &DayRecord::operator[](const RecordField &field)
{
    return m_texts[RecordFields::indexOf(field)];
}

const QString &DayRecord::number() const
{
    return (*this)[numberField()];
}

QString &DayRecord::number()
{
    return (*this)[numberField()];
}

const QString &DayRecord::date() const
{
    return (*this)[dateField()];
}

QString &DayRecord::date()
{
    return (*this)[dateField()];
}
