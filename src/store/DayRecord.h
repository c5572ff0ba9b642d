#pragma once
#include "store/RecordFields.h"

#include <QString>
#include <QStringList>

// One day's record as the record description lays it out: the record
// number, the date and the twenty values, each by its field, as the page
// types them (empty text for a value left out). Every load and save of a
// record goes through it.
class DayRecord
{
public:
    // Every value empty.
    DayRecord();
    // The sample record a new file starts with.
    static DayRecord sample();
    // From texts in the description's order; throws AppError when their
    // count is not the description's.
    static DayRecord fromTexts(const QStringList &texts);

    const QString &operator[](const RecordField &field) const;
    QString &operator[](const RecordField &field);
    // By the column's place in the description.
    const QString &at(int column) const { return m_texts.at(column); }
    QString &at(int column) { return m_texts[column]; }
    int size() const { return int(m_texts.size()); }
    // In the description's order.
    const QStringList &texts() const { return m_texts; }

    const QString &number() const;
    QString &number();
    const QString &date() const;
    QString &date();

    friend bool operator==(const DayRecord &, const DayRecord &) = default;

private:
    QStringList m_texts;
};
