#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "print/engine/Dataset.h"
#include "print/engine/ValueFormat.h"

namespace report {

// A text worked out the first time it is shown and kept: an aggregate reads
// every row, which a long report should not wait for before its first page.
class DeferredText
{
public:
    explicit DeferredText(std::function<QString()> compute)
        : m_compute(std::move(compute))
    {
    }
    const QString &value();

private:
    std::function<QString()> m_compute;
    std::optional<QString> m_value;
};

// An object's text with its expressions resolved: literal pieces, fields
// read from the current row of their dataset when the band prints, and
// deferred texts.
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
    void addDeferred(std::shared_ptr<DeferredText> text);

    // rows: the current row of each dataset; a dataset without one shows
    // empty text.
    QString evaluate(const QHash<const Dataset *, int> &rows) const;

private:
    struct Piece
    {
        QString text; // the literal, or the field's name
        const Dataset *dataset = nullptr; // null for a literal
        std::shared_ptr<DeferredText> deferred;
    };
    QList<Piece> m_pieces;
    ValueFormat m_format;
};

} // namespace report
