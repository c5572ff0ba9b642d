/*
 * Puts an object's text together from pieces that are added in reading order when the object is
 * bound and read when its band prints. evaluate() joins them into the shown text, formatting
 * fields and variables on the way; value() gives the bare value for conditions. Both read a
 * varying piece through raw(), and the last expression added decides which piece, or which fixed
 * text, is the value.
 */
#include "print/engine/BoundText.h"

namespace report {

const QString &DeferredText::value()
{
    // The optional also marks an empty result as worked out, so m_compute is not run again for it.
    if (!m_value)
        m_value = m_compute();
    return *m_value;
}

void BoundText::addLiteral(const QString &text)
{
    // Neighbouring literals merge, so a text without expressions stays one piece and takes the
    // short way in evaluate().
    if (!m_pieces.isEmpty() && m_pieces.last().kind == Piece::Kind::Literal)
        m_pieces.last().text += text;
    else
        m_pieces.append({Piece::Kind::Literal, text});
}

void BoundText::addField(const Dataset *dataset, const QString &field)
{
    m_pieces.append({Piece::Kind::Field, field, dataset});
    m_valuePiece = m_pieces.size() - 1;
}

void BoundText::addVariable(SystemVariable variable)
{
    m_pieces.append({Piece::Kind::Variable, {}, nullptr, variable});
    m_valuePiece = m_pieces.size() - 1;
    if (variable == SystemVariable::TotalPages)
        m_needsPageCount = true;
}

void BoundText::addResult(const QString &shown, const QString &value)
{
    addLiteral(shown);
    // The shown text joins the literals and has no piece to point at; -1 also drops an earlier
    // expression as the value.
    m_valuePiece = -1;
    m_fixedValue = value;
}

void BoundText::addDeferred(std::shared_ptr<DeferredText> text)
{
    m_pieces.append({Piece::Kind::Deferred, {}, nullptr, SystemVariable::Page, std::move(text)});
    m_valuePiece = m_pieces.size() - 1;
}

// A page count not known yet shows as "?".
QString BoundText::raw(const Piece &piece, const PrintState &state) const
{
    switch (piece.kind) {
    case Piece::Kind::Literal:
        return piece.text;
    case Piece::Kind::Deferred:
        return piece.deferred->value();
    case Piece::Kind::Field: {
        const int row = state.rows.value(piece.dataset, -1);
        return row >= 0 ? piece.dataset->value(row, piece.text) : QString();
    }
    case Piece::Kind::Variable:
        break;
    }
    switch (piece.variable) {
    case SystemVariable::Page:
        return QString::number(state.page);
    case SystemVariable::TotalPages:
        return state.totalPages > 0 ? QString::number(state.totalPages) : QStringLiteral("?");
    case SystemVariable::Line:
        return QString::number(state.line);
    case SystemVariable::LineInGroup:
        return QString::number(state.lineInGroup);
    case SystemVariable::Date:
    case SystemVariable::Time:
        break; // fixed when bound
    }
    return {};
}

QString BoundText::evaluate(const PrintState &state) const
{
    if (m_pieces.size() == 1 && m_pieces.first().kind == Piece::Kind::Literal)
        return m_pieces.first().text;
    QString result;
    for (const Piece &piece : m_pieces) {
        // These go in as they are: the format is for single field and variable values.
        if (piece.kind == Piece::Kind::Literal || piece.kind == Piece::Kind::Deferred) {
            result += raw(piece, state);
            continue;
        }
        const QString value = raw(piece, state);
        // An empty field shows nothing whatever its format.
        if (!value.isEmpty())
            result += m_format.apply(value);
    }
    return result;
}

QString BoundText::value(const PrintState &state) const
{
    return m_valuePiece >= 0 ? raw(m_pieces.at(m_valuePiece), state) : m_fixedValue;
}

} // namespace report
