/*
 * Parses the bracketed expressions of a text and the conditions of a template into plain data,
 * without looking at any dataset. parseText cuts a text at its square brackets and hands each
 * inside to expressionPart, which tries a field, a variable and a function call in turn.
 * parseCondition runs ConditionParser, a recursive descent parser that holds one token ahead and
 * builds its tree as lists linked by index. Both report failure in their result: parseText stops
 * at the first error, and the exception used inside the condition parser is caught before it
 * leaves.
 */
#include "print/engine/TextExpression.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace report {
namespace {

const std::pair<QLatin1StringView, AggregateFunction> functions[] = {
    {QLatin1StringView("SUM"), AggregateFunction::Sum},     {QLatin1StringView("AVG"), AggregateFunction::Avg},
    {QLatin1StringView("MIN"), AggregateFunction::Min},     {QLatin1StringView("MAX"), AggregateFunction::Max},
    {QLatin1StringView("COUNT"), AggregateFunction::Count},
};

// Names are compared whole and without case. PAGE and PAGE# mean the same, but LINE and LINE# do
// not.
const std::pair<QLatin1StringView, SystemVariable> variables[] = {
    {QLatin1StringView("PAGE"), SystemVariable::Page},
    {QLatin1StringView("PAGE#"), SystemVariable::Page},
    {QLatin1StringView("TOTALPAGES"), SystemVariable::TotalPages},
    {QLatin1StringView("TOTALPAGES#"), SystemVariable::TotalPages},
    {QLatin1StringView("DATE"), SystemVariable::Date},
    {QLatin1StringView("TIME"), SystemVariable::Time},
    {QLatin1StringView("LINE#"), SystemVariable::Line},
    {QLatin1StringView("LINE"), SystemVariable::LineInGroup},
};

// dataset."field" or dataset.field, optionally in angle brackets.
const QRegularExpression fieldPattern(QStringLiteral(R"re(^<?\s*(\w+)\s*\.\s*(?:"([^"]*)"|(\w+))\s*>?$)re"));
// The greedy middle runs to the last parenthesis, so arguments may hold parentheses and line
// breaks of their own.
const QRegularExpression callPattern(QStringLiteral(R"(^(\w+)\s*\((.*)\)$)"),
                                     QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression namePattern(QStringLiteral(R"(^\w+$)"));

std::optional<TextPart> fieldPart(const QString &text)
{
    const auto match = fieldPattern.match(text);
    // The pattern makes each angle bracket optional by itself, so this refuses a lone one, as in
    // <ds.F.
    if (!match.hasMatch() || text.startsWith(u'<') != text.endsWith(u'>'))
        return std::nullopt;
    TextPart part;
    part.kind = TextPart::Kind::Field;
    part.dataset = match.captured(1);
    // Asks whether the quoted group took part rather than whether it is empty, so ds."" counts as
    // quoted.
    part.field = match.hasCaptured(2) ? match.captured(2) : match.captured(3);
    return part;
}

// Splits at commas outside quotes and angle brackets.
QStringList arguments(const QString &text)
{
    QStringList result;
    int depth = 0;
    bool quoted = false;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'<')
            ++depth;
        else if (!quoted && c == u'>')
            --depth;
        else if (!quoted && depth == 0 && c == u',') {
            result.append(text.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    // The tail is added even when empty, so the result has at least one entry and callers may use
    // first(). The arguments <ds."A,B">, Band1 give two entries, as the comma in quotes does not
    // split.
    result.append(text.mid(start).trimmed());
    return result;
}

// Reads the expression between one pair of square brackets.
TextPart expressionPart(const QString &expression, QString *error)
{
    const QString text = expression.trimmed();
    // A field needs a dot and no variable name has one, so trying fields first cannot hide a
    // variable.
    if (auto field = fieldPart(text))
        return *field;
    for (const auto &[name, variable] : variables) {
        if (text.compare(name, Qt::CaseInsensitive) == 0) {
            TextPart part;
            part.kind = TextPart::Kind::Variable;
            part.variable = variable;
            return part;
        }
    }
    const auto call = callPattern.match(text);
    // Counting parentheses only picks the message: SUM(ds.F has one against none and is called
    // unbalanced, while FOO is called unreadable.
    if (!call.hasMatch()) {
        *error = text.count(u'(') != text.count(u')')
            ? QStringLiteral("括弧の対応がとれていません [%1]").arg(expression)
            : QStringLiteral("式を読めません [%1]").arg(expression);
        return {};
    }
    const QString name = call.captured(1);
    const auto *function = std::find_if(std::begin(functions), std::end(functions),
                                        [&](const auto &f) { return name.compare(f.first, Qt::CaseInsensitive) == 0; });
    if (function == std::end(functions)) {
        *error = QStringLiteral("不明な関数 %1 [%2]").arg(name, expression);
        return {};
    }
    const QStringList args = arguments(call.captured(2));
    TextPart part;
    part.kind = TextPart::Kind::Aggregate;
    part.function = function->second;
    // Three or more arguments leave no field and no band, and so end in the error below.
    const auto field = args.size() <= 2 ? fieldPart(args.first()) : std::nullopt;
    if (field) {
        part.dataset = field->dataset;
        part.field = field->field;
        // value() gives an empty string when there is no second argument; an empty band leaves the
        // choice to the dataset.
        part.band = args.value(1);
    } else if (part.function == AggregateFunction::Count && args.size() == 1) {
        part.band = args.first();
    }
    const bool bandOk = part.band.isEmpty() || namePattern.match(part.band).hasMatch();
    // SUM(<ds."F">) passes with an empty band. SUM(Band1) fails because only COUNT accepts a band
    // alone, and COUNT(Band 1) fails because of the space in the name.
    if ((!field && part.band.isEmpty()) || !bandOk) {
        *error = QStringLiteral("%1 の引数を読めません [%2]").arg(name, expression);
        return {};
    }
    return part;
}

// The index of the bracket closing the one at `open`, or -1; brackets inside
// quotes do not count.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    // The bracket at open raises this to 1, so nested pairs are skipped: in [a[0]] the search from
    // 0 passes the bracket at 4 and returns 5.
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            ++depth;
        else if (!quoted && c == u']' && --depth == 0)
            return i;
    }
    return -1;
}

// Deep enough for any condition a person writes; keeps the reader's stack
// bounded on a template made to break it.
constexpr int MaxConditionDepth = 32;

// Thrown by fail() from any depth of the parser and turned into a message by parseCondition.
struct ConditionError
{
    QString message;
};

// And binds tighter than or. For a.x = 1 or a.y = 2 and a.z = 3 the comparisons become nodes 0, 1
// and 2, the and joins 1 and 2 as node 3, and the or joins 0 and 3 as node 4, the root. Children
// are added before their parent.
class ConditionParser
{
public:
    explicit ConditionParser(const QString &text)
        : m_text(text)
    {
    }

    Condition parse()
    {
        // The parse methods look at the current token without fetching it, so the first one must
        // be loaded here.
        advance();
        m_condition.root = parseOr(0);
        // Catches what is left after a complete condition, such as a spare closing parenthesis.
        if (m_token.kind != Token::End)
            fail();
        // Moves the result out, so a parser object serves for one parse.
        return std::move(m_condition);
    }

private:
    struct Token
    {
        enum Kind { End, Term, And, Or, Compare, Open, Close };
        Kind kind = End;
        Operand operand;
        ConditionOp op = ConditionOp::Equal;
    };

    [[noreturn]] void fail() const { throw ConditionError{QStringLiteral("条件を読めません: %1").arg(m_text)}; }

    // What left and right index depends on the operator: operands for a comparison, other nodes
    // for and and or.
    int addNode(ConditionOp op, int left, int right)
    {
        m_condition.nodes.append({op, left, right});
        return int(m_condition.nodes.size() - 1);
    }

    int parseOr(int depth)
    {
        int left = parseAnd(depth);
        // Chains group from the left, so a or b or c becomes (a or b) or c. The depth is passed on
        // unchanged, as only parentheses add to it.
        while (m_token.kind == Token::Or) {
            advance();
            left = addNode(ConditionOp::Or, left, parseAnd(depth));
        }
        return left;
    }

    int parseAnd(int depth)
    {
        int left = parseComparison(depth);
        while (m_token.kind == Token::And) {
            advance();
            left = addNode(ConditionOp::And, left, parseComparison(depth));
        }
        return left;
    }

    int parseComparison(int depth)
    {
        if (m_token.kind == Token::Open) {
            // Tested before going deeper: 32 nested parentheses are accepted and the 33rd fails.
            if (depth >= MaxConditionDepth)
                fail();
            advance();
            const int inner = parseOr(depth + 1);
            // Parentheses hold whole conditions, not single values, so (ds.F) = 1 already fails
            // inside them.
            if (m_token.kind != Token::Close)
                fail();
            advance();
            return inner;
        }
        const int left = operand();
        if (m_token.kind != Token::Compare)
            fail();
        // Copied before advance(), which overwrites the token.
        const ConditionOp op = m_token.op;
        advance();
        return addNode(op, left, operand());
    }

    int operand()
    {
        if (m_token.kind != Token::Term)
            fail();
        m_condition.operands.append(m_token.operand);
        advance();
        return int(m_condition.operands.size() - 1);
    }

    void advance();
    bool readField(const QRegularExpression &pattern);

    QString m_text;
    // The first character not yet read; m_token has already been taken from before it.
    qsizetype m_pos = 0;
    Token m_token;
    Condition m_condition;
};

// A field written as <ds."F">, [ds."F"] or ds."F", at the reading position.
bool ConditionParser::readField(const QRegularExpression &pattern)
{
    // Anchored at the reading position; otherwise a field further on would match and the text
    // before it would be skipped unseen.
    const auto match =
        pattern.match(m_text, m_pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    // Nothing has changed at this point, so the caller can try another form at the same place.
    if (!match.hasMatch())
        return false;
    m_token.kind = Token::Term;
    m_token.operand.kind = Operand::Kind::Field;
    m_token.operand.dataset = match.captured(1);
    m_token.operand.field = match.hasCaptured(2) ? match.captured(2) : match.captured(3);
    m_pos = match.capturedEnd();
    return true;
}

void ConditionParser::advance()
{
    static const QRegularExpression bracketedField(
        QStringLiteral(R"re([<\[]\s*(\w+)\s*\.\s*(?:"([^"]*)"|(\w+))\s*[>\]])re"));
    static const QRegularExpression plainField(QStringLiteral(R"re((\w+)\s*\.\s*(?:"([^"]*)"|(\w+)))re"));
    static const QRegularExpression number(QStringLiteral(R"(-?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?)"));
    static const QRegularExpression word(QStringLiteral(R"(\w+)"));
    // The two-character signs come first, or <= would be read as < and leave = where an operand
    // must stand.
    static const std::pair<QLatin1StringView, ConditionOp> comparisons[] = {
        {QLatin1StringView("<="), ConditionOp::LessEqual}, {QLatin1StringView(">="), ConditionOp::GreaterEqual},
        {QLatin1StringView("<>"), ConditionOp::NotEqual},  {QLatin1StringView("<"), ConditionOp::Less},
        {QLatin1StringView(">"), ConditionOp::Greater},    {QLatin1StringView("="), ConditionOp::Equal},
    };

    while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
        ++m_pos;
    // A fresh token drops the previous operand and has the kind End, which is the answer when the
    // text has run out.
    m_token = Token();
    if (m_pos >= m_text.size())
        return;
    const QChar c = m_text.at(m_pos);
    if (c == u'(' || c == u')') {
        m_token.kind = c == u'(' ? Token::Open : Token::Close;
        ++m_pos;
        return;
    }
    // Must come before the comparisons, since <ds."F"> starts with a less-than sign.
    if (readField(bracketedField))
        return;
    for (const auto &[text, op] : comparisons) {
        if (QStringView(m_text).sliced(m_pos).startsWith(text)) {
            m_token.kind = Token::Compare;
            m_token.op = op;
            m_pos += text.size();
            return;
        }
    }
    if (c == u'\'') {
        // Quotes inside are doubled.
        QString text;
        // A doubled quote adds one and a single quote ends the loop: 'it''s' gives it's, and ''
        // gives an empty text.
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            if (m_text.at(m_pos) == u'\'') {
                if (m_pos + 1 >= m_text.size() || m_text.at(m_pos + 1) != u'\'')
                    break;
                ++m_pos;
            }
            text += m_text.at(m_pos);
        }
        // The loop reached the end without a closing quote.
        if (m_pos >= m_text.size())
            fail();
        ++m_pos;
        m_token.kind = Token::Term;
        m_token.operand.kind = Operand::Kind::Text;
        m_token.operand.text = text;
        return;
    }
    // Tried before the plain field, because \w also matches digits and 1.5 would be read as field
    // 5 of dataset 1.
    const auto numeric =
        number.match(m_text, m_pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (numeric.hasMatch()) {
        bool ok = false;
        // The C locale keeps the point as decimal sign whatever the user's settings. A number too
        // large for a double fails.
        m_token.operand.number = QLocale::c().toDouble(numeric.captured(), &ok);
        if (!ok)
            fail();
        m_token.kind = Token::Term;
        m_token.operand.kind = Operand::Kind::Number;
        m_pos = numeric.capturedEnd();
        return;
    }
    if (readField(plainField))
        return;
    const auto name =
        word.match(m_text, m_pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!name.hasMatch())
        fail();
    // The whole word is compared, so order is not taken for or. The word value becomes a term
    // whose operand keeps its defaults.
    const QString found = name.captured();
    if (found.compare("and"_L1, Qt::CaseInsensitive) == 0)
        m_token.kind = Token::And;
    else if (found.compare("or"_L1, Qt::CaseInsensitive) == 0)
        m_token.kind = Token::Or;
    else if (found.compare("value"_L1, Qt::CaseInsensitive) == 0)
        m_token.kind = Token::Term;
    else
        fail();
    m_pos = name.capturedEnd();
}

} // namespace

ParsedText parseText(const QString &text)
{
    ParsedText result;
    // Skips empty stretches, so [ds.F] gives exactly one part; bindGroupKey counts on that.
    auto addLiteral = [&](const QString &literal) {
        if (literal.isEmpty())
            return;
        TextPart part;
        part.literal = literal;
        result.parts.append(part);
    };
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        if (open < 0)
            break;
        // A closing bracket with no opening one before it never gets here and stays literal text.
        const qsizetype close = closingBracket(text, open);
        if (close < 0) {
            result.error = QStringLiteral("括弧の対応がとれていません \"%1\"").arg(text);
            return result;
        }
        addLiteral(text.mid(pos, open - pos));
        QString error;
        const TextPart part = expressionPart(text.mid(open + 1, close - open - 1), &error);
        if (!error.isEmpty()) {
            // Parts read before the failing expression stay in the result, so callers must look at
            // the error as well.
            result.error = error;
            return result;
        }
        result.parts.append(part);
        pos = close + 1;
    }
    // Adds what follows the last expression, or the whole text when it has no brackets.
    addLiteral(text.mid(pos));
    return result;
}

} // namespace report

namespace report {

// On failure the condition is empty and only the error is set. Empty text fails too, since a
// comparison must start with a term.
ParsedCondition parseCondition(const QString &text)
{
    try {
        return {ConditionParser(text).parse(), {}};
    } catch (const ConditionError &e) {
        return {{}, e.message};
    }
}

} // namespace report
