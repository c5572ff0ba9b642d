#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

// A statement or a clause of one: its text, with a ? for each value, and
// the values bound to them in order. Values never enter the text, so no
// value, a quote in a date or a record number included, can change what a
// statement does. A text alone is a clause without values.
struct Sql
{
    QString text;
    QVariantList values;

    Sql() = default;
    Sql(const QString &clause)
        : text(clause)
    {
    }
    Sql(QString clause, QVariantList bound)
        : text(std::move(clause)),
          values(std::move(bound))
    {
    }

    bool isEmpty() const { return text.isEmpty(); }
    void clear()
    {
        text.clear();
        values.clear();
    }
    friend bool operator==(const Sql &, const Sql &) = default;
};
