#include "print/engine/TextExpression.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>

namespace report {
namespace {

const std::pair<QLatin1StringView, AggregateFunction> functions[] = {
    {QLatin1StringView("SUM"), AggregateFunction::Sum},
    {QLatin1StringView("AVG"), AggregateFunction::Avg},
    {QLatin1StringView("MIN"), AggregateFunction::Min},
    {QLatin1StringView("MAX"), AggregateFunction::Max},
    {QLatin1StringView("COUNT"), AggregateFunction::Count},
};

// dataset."field" or dataset.field, optionally in angle brackets.
const QRegularExpression fieldPattern(QStringLiteral(R"re(^<?\s*(\w+)\s*\.\s*(?:"([^"]*)"|(\w+))\s*>?$)re"));
const QRegularExpression callPattern(QStringLiteral(R"(^(\w+)\s*\((.*)\)$)"),
                                     QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression namePattern(QStringLiteral(R"(^\w+$)"));

std::optional<TextPart> fieldPart(const QString &text)
{
    const auto match = fieldPattern.match(text);
    if (!match.hasMatch() || text.startsWith(u'<') != text.endsWith(u'>'))
        return std::nullopt;
    TextPart part;
    part.kind = TextPart::Kind::Field;
    part.dataset = match.captured(1);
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
    result.append(text.mid(start).trimmed());
    return result;
}

// Reads the expression between one pair of square brackets.
TextPart expressionPart(const QString &expression, QString *error)
{
    const QString text = expression.trimmed();
    if (auto field = fieldPart(text))
        return *field;
    const auto call = callPattern.match(text);
    if (!call.hasMatch()) {
        *error = text.count(u'(') != text.count(u')')
                     ? QStringLiteral("括弧の対応がとれていません [%1]").arg(expression)
                     : QStringLiteral("式を読めません [%1]").arg(expression);
        return {};
    }
    const QString name = call.captured(1);
    const auto *function = std::find_if(std::begin(functions), std::end(functions), [&](const auto &f) {
        return name.compare(f.first, Qt::CaseInsensitive) == 0;
    });
    if (function == std::end(functions)) {
        *error = QStringLiteral("不明な関数 %1 [%2]").arg(name, expression);
        return {};
    }
    const QStringList args = arguments(call.captured(2));
    TextPart part;
    part.kind = TextPart::Kind::Aggregate;
    part.function = function->second;
    const auto field = args.size() <= 2 ? fieldPart(args.first()) : std::nullopt;
    if (field) {
        part.dataset = field->dataset;
        part.field = field->field;
        part.band = args.value(1);
    } else if (part.function == AggregateFunction::Count && args.size() == 1) {
        part.band = args.first();
    }
    const bool bandOk = part.band.isEmpty() || namePattern.match(part.band).hasMatch();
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

} // namespace

ParsedText parseText(const QString &text)
{
    ParsedText result;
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
        const qsizetype close = closingBracket(text, open);
        if (close < 0) {
            result.error = QStringLiteral("括弧の対応がとれていません \"%1\"").arg(text);
            return result;
        }
        addLiteral(text.mid(pos, open - pos));
        QString error;
        const TextPart part = expressionPart(text.mid(open + 1, close - open - 1), &error);
        if (!error.isEmpty()) {
            result.error = error;
            return result;
        }
        result.parts.append(part);
        pos = close + 1;
    }
    addLiteral(text.mid(pos));
    return result;
}

} // namespace report
