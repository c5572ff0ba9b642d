#include "print/engine/TextBinder.h"

namespace report {

TextBinder::TextBinder(const ReportPage &page, const QHash<QString, const Dataset *> &datasets, const QDateTime &moment,
    QStringList *errors)
    : m_page(page)
    , m_datasets(datasets)
    , m_moment(moment)
    , m_errors(errors)
{
}

BoundText TextBinder::bind(const View &view)
{
    QString error;
    const ValueFormat format = ValueFormat::compile(view.format, &error);
    BoundText bound(format);
    const ParsedText parsed = parseText(view.text);
    if (!parsed.error.isEmpty())
        error = parsed.error;
    if (!error.isEmpty()) {
        m_errors->append(QStringLiteral("%1: %2").arg(view.name, error));
        return bound;
    }
    for (const TextPart &part : parsed.parts) {
        switch (part.kind) {
        case TextPart::Kind::Literal:
            bound.addLiteral(part.literal);
            break;
        case TextPart::Kind::Field:
            if (const Dataset *source = dataset(part.dataset, part.field, &error))
                bound.addField(source, part.field);
            break;
        case TextPart::Kind::Aggregate:
            if (const auto result = aggregate(part, &error))
                bound.addResult(format.apply(*result), QString::number(*result, 'g', 15));
            break;
        case TextPart::Kind::Variable:
            if (part.variable == SystemVariable::Date || part.variable == SystemVariable::Time) {
                // The date in the program's date text form.
                const QString moment = m_moment.toString(
                    part.variable == SystemVariable::Date ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("hh:mm"));
                bound.addResult(format.apply(moment), moment);
            } else {
                bound.addVariable(part.variable);
            }
            break;
        }
        if (!error.isEmpty()) {
            m_errors->append(QStringLiteral("%1: %2").arg(view.name, error));
            error.clear();
        }
    }
    return bound;
}

const Dataset *TextBinder::dataset(const QString &name, const QString &field, QString *error) const
{
    const Dataset *source = m_datasets.value(name);
    if (!source)
        *error = QStringLiteral("unknown dataset \"%1\"").arg(name);
    else if (!field.isEmpty() && !source->hasField(field))
        *error = QStringLiteral("unknown field \"%1\" in dataset \"%2\"").arg(field, name);
    return error->isEmpty() ? source : nullptr;
}

// The named band, or the first data band of the page that reads the field's
// dataset.
const Band *TextBinder::dataBand(const TextPart &part, QString *error) const
{
    for (const Band &band : m_page.bands) {
        if (band.kind != BandKind::MasterData)
            continue;
        if (part.band.isEmpty() ? band.dataSetName == part.dataset : band.name == part.band) {
            if (!part.dataset.isEmpty() && band.dataSetName != part.dataset) {
                *error = QStringLiteral("band %1 does not read dataset \"%2\"").arg(band.name, part.dataset);
                return nullptr;
            }
            return &band;
        }
    }
    *error = part.band.isEmpty() ? QStringLiteral("no data band reads dataset \"%1\"").arg(part.dataset)
                                 : QStringLiteral("unknown data band %1").arg(part.band);
    return nullptr;
}

std::optional<double> TextBinder::aggregate(const TextPart &part, QString *error)
{
    const Band *band = dataBand(part, error);
    if (!band)
        return std::nullopt;
    const Dataset *source = dataset(band->dataSetName, part.field, error);
    if (!source)
        return std::nullopt;
    if (part.field.isEmpty()) // COUNT(band): its rows
        return double(source->rowCount());
    const QString key = band->name + u'\n' + part.field;
    auto found = m_columns.constFind(key);
    if (found == m_columns.cend()) {
        Column column;
        for (int row = 0; row < source->rowCount(); ++row) {
            const QString value = source->value(row, part.field);
            if (!column.values.add(value) && column.problem.isEmpty()) {
                column.problem = QStringLiteral("\"%1\" in field %2 of row %3 is not a number")
                                     .arg(value, part.field)
                                     .arg(row + 1);
            }
        }
        found = m_columns.insert(key, column);
    }
    if (!found->problem.isEmpty()) {
        *error = found->problem;
        return std::nullopt;
    }
    return found->values.result(part.function);
}

std::optional<BoundCondition> TextBinder::bindCondition(const QString &owner, const QString &condition)
{
    ParsedCondition parsed = parseCondition(condition);
    QString error = parsed.error;
    QList<const Dataset *> sources;
    for (const Operand &operand : parsed.condition.operands) {
        sources.append(
            operand.kind == Operand::Kind::Field ? dataset(operand.dataset, operand.field, &error) : nullptr);
    }
    if (!error.isEmpty()) {
        m_errors->append(QStringLiteral("%1: %2").arg(owner, error));
        return std::nullopt;
    }
    return BoundCondition(std::move(parsed.condition), sources);
}

// Written as ds."F", <ds."F"> or [ds."F"].
std::optional<BoundText> TextBinder::bindGroupKey(const Band &band)
{
    QString key = band.condition;
    if (key.startsWith(u'[') && key.endsWith(u']'))
        key = key.sliced(1, key.size() - 2);
    const ParsedText parsed = parseText(u'[' + key + u']');
    QString error;
    if (parsed.parts.size() != 1 || parsed.parts.first().kind != TextPart::Kind::Field) {
        error = QStringLiteral("グループの条件を読めません: %1").arg(band.condition);
    } else {
        const TextPart &part = parsed.parts.first();
        if (const Dataset *source = dataset(part.dataset, part.field, &error)) {
            BoundText bound;
            bound.addField(source, part.field);
            return bound;
        }
    }
    m_errors->append(QStringLiteral("%1: %2").arg(band.name, error));
    return std::nullopt;
}

} // namespace report
