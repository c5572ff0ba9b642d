/*
 * Evaluates a parsed condition against the current rows and the object's own value. holds() starts
 * at the root node, node() walks down the And and Or nodes, and at a comparison operand() fetches
 * both sides as text, which number() then tries to read as numbers. Nothing is kept between calls,
 * so the result follows the state passed in.
 */
#include "print/engine/BoundCondition.h"

#include <QLocale>
#include <optional>

namespace report {
namespace {

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double result = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional(result) : std::nullopt;
}

template<typename T>
bool compare(ConditionOp op, const T &a, const T &b)
{
    switch (op) {
    case ConditionOp::Equal:
        return a == b;
    case ConditionOp::NotEqual:
        return a != b;
    case ConditionOp::Less:
        return a < b;
    case ConditionOp::LessEqual:
        return a <= b;
    case ConditionOp::Greater:
        return a > b;
    case ConditionOp::GreaterEqual:
        return a >= b;
    case ConditionOp::And:
    case ConditionOp::Or:
        break;
    }
    return false;
}

} // namespace

BoundCondition::BoundCondition(Condition condition, QList<const Dataset *> datasets)
    : m_condition(std::move(condition)),
      m_datasets(std::move(datasets))
{
}

bool BoundCondition::holds(const PrintState &state, const QString &value) const
{
    // A negative root means there is no condition, and that does not hold.
    return m_condition.root >= 0 && node(m_condition.root, state, value);
}

bool BoundCondition::node(int index, const PrintState &state, const QString &value) const
{
    const Condition::Node &n = m_condition.nodes.at(index);
    switch (n.op) {
    case ConditionOp::Or:
        return node(n.left, state, value) || node(n.right, state, value);
    case ConditionOp::And:
        return node(n.left, state, value) && node(n.right, state, value);
    default:
        break;
    }
    // Below And and Or, left and right index nodes; here they index operands.
    const QString left = operand(n.left, state, value);
    const QString right = operand(n.right, state, value);
    const auto a = number(left);
    const auto b = number(right);
    // As numbers 10 > 9 and 1.0 = 1 hold; as text both would fail.
    if (a && b)
        return compare(n.op, *a, *b);
    if (n.op == ConditionOp::Equal || n.op == ConditionOp::NotEqual)
        return compare(n.op, left, right);
    return false;
}

QString BoundCondition::operand(int index, const PrintState &state, const QString &value) const
{
    const Operand &o = m_condition.operands.at(index);
    switch (o.kind) {
    case Operand::Kind::Value:
        return value;
    case Operand::Kind::Field: {
        const Dataset *dataset = m_datasets.value(index);
        // Without a current row the field reads as empty, like a missing reading.
        const int row = dataset ? state.rows.value(dataset, -1) : -1;
        return row >= 0 ? dataset->value(row, o.field) : QString();
    }
    case Operand::Kind::Number:
        // 17 significant digits bring the same double back when number() reads the text again.
        return QString::number(o.number, 'g', 17);
    case Operand::Kind::Text:
        return o.text;
    }
    return {};
}

} // namespace report
