#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include "print/engine/Dataset.h"
#include "print/engine/ValueFormat.h"

namespace report {

// An object's text with its expressions resolved: literal pieces, and fields
// read from the current row of their dataset when the band prints.
class BoundText
{
public:
    BoundText() = default;
    explicit BoundText(ValueFormat format)
        : m_format(std::move(format))
    {
    }

    void addLiteral(const QString &text);
    void addField(const Dataset *dataset, const QString &field);

    // rows: the current row of each dataset; a dataset without one shows
    // empty text.
    QString evaluate(const QHash<const Dataset *, int> &rows) const;

private:
    struct Piece
    {
        QString text; // the literal, or the field's name
        const Dataset *dataset = nullptr; // null for a literal
    };
    QList<Piece> m_pieces;
    ValueFormat m_format;
};

} // namespace report
