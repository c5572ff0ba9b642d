#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "print/engine/Dataset.h"
#include "print/engine/PrintState.h"
#include "print/engine/TextExpression.h"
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
// read from the current row of their dataset and the page and row numbers
// the build gives when the band prints, and deferred texts.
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
    void addVariable(SystemVariable variable);
    // A value fixed when bound, such as the build's date: `shown` in the
    // text, `value` as the object's value.
    void addResult(const QString &shown, const QString &value);
    // An aggregate: its shown text is also the object's value.
    void addDeferred(std::shared_ptr<DeferredText> text);

    QString evaluate(const PrintState &state) const;
    // The object's value for its conditions: that of its last expression,
    // unformatted but for an aggregate.
    QString value(const PrintState &state) const;
    // The text waits for the page count: built again once it is known.
    bool needsPageCount() const { return m_needsPageCount; }

private:
    struct Piece
    {
        enum class Kind { Literal, Field, Variable, Deferred };
        Kind kind = Kind::Literal;
        QString text; // the literal, or the field's name
        const Dataset *dataset = nullptr;
        SystemVariable variable = SystemVariable::Page;
        std::shared_ptr<DeferredText> deferred = nullptr;
    };
    QString raw(const Piece &piece, const PrintState &state) const;

    QList<Piece> m_pieces;
    ValueFormat m_format;
    qsizetype m_valuePiece = -1; // the last expression's piece, if it varies
    QString m_fixedValue; // else the last expression's value
    bool m_needsPageCount = false;
};

} // namespace report
