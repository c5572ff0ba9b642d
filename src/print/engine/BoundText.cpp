#include "print/engine/BoundText.h"

namespace report {

const QString &DeferredText::value()
{
    if (!m_value)
        m_value = m_compute();
    return *m_value;
}

void BoundText::addLiteral(const QString &text)
{
    if (!m_pieces.isEmpty() && !m_pieces.last().dataset && !m_pieces.last().deferred)
        m_pieces.last().text += text;
    else
        m_pieces.append({text, nullptr, nullptr});
}

void BoundText::addField(const Dataset *dataset, const QString &field)
{
    m_pieces.append({field, dataset, nullptr});
}

void BoundText::addDeferred(std::shared_ptr<DeferredText> text)
{
    m_pieces.append({QString(), nullptr, std::move(text)});
}

QString BoundText::evaluate(const QHash<const Dataset *, int> &rows) const
{
    if (m_pieces.size() == 1 && !m_pieces.first().dataset && !m_pieces.first().deferred)
        return m_pieces.first().text;
    QString result;
    for (const Piece &piece : m_pieces) {
        if (piece.deferred) {
            result += piece.deferred->value();
        } else if (!piece.dataset) {
            result += piece.text;
        } else {
            const int row = rows.value(piece.dataset, -1);
            if (row >= 0)
                result += m_format.apply(piece.dataset->value(row, piece.text));
        }
    }
    return result;
}

} // namespace report
