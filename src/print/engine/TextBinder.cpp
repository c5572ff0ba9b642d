/*
 * Binds a template page's texts, conditions and group keys to the datasets they name, through one
 * lookup, dataset(), that checks both dataset and field. Plain text, fields and dates are settled
 * while binding. An aggregate is left as a deferred call that reaches aggregate() later and shares
 * the column cache m_columns with the others. Failures of all kinds go to the caller's ErrorList
 * under the object's order, so late errors still sort into place.
 */
#include "print/engine/TextBinder.h"

#include <algorithm>

namespace report {

QStringList ErrorList::texts() const
{
    // Sorts a copy, so the list itself keeps the order of arrival and can take more errors
    // afterwards.
    QList<std::pair<int, QString>> sorted = m_errors;
    // Stable, so errors of one object stay in the order they were found: (2, a), (0, b), (2, c)
    // gives b, a, c.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList result;
    for (const auto &error : sorted)
        result.append(error.second);
    return result;
}

TextBinder::TextBinder(const ReportPage &page, const QHash<QString, const Dataset *> &datasets, const QDateTime &moment,
                       ErrorList *errors)
    : m_page(page),
      m_datasets(datasets),
      m_moment(moment),
      m_errors(errors)
{
}

BoundText TextBinder::bind(const View &view, int order)
{
    QString error;
    const ValueFormat format = ValueFormat::compile(view.format, &error);
    BoundText bound(format);
    const ParsedText parsed = parseText(view.text);
    if (!parsed.error.isEmpty())
        error = parsed.error;
    // A bad format or an unreadable text gives up the whole object before any part is added. If
    // both fail, only the text's error is reported.
    if (!error.isEmpty()) {
        m_errors->add(order, QStringLiteral("%1: %2").arg(view.name, error));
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
        case TextPart::Kind::Aggregate: {
            // COUNT(Band1) carries no dataset of its own, so the dataset is taken from the band
            // found here, not from the part.
            const Band *band = dataBand(part, &error);
            const Dataset *source = band ? dataset(band->dataSetName, part.field, &error) : nullptr;
            if (!source)
                break;
            const QString name = view.name;
            // Runs after bind has returned, so part, format and name are captured as copies. The
            // source, the band and this are plain pointers and must still be alive then.
            bound.addDeferred(std::make_shared<DeferredText>([this, part, source, band, format, name, order] {
                QString problem;
                const QString text = aggregate(part, source, band, format, &problem);
                if (!problem.isEmpty())
                    m_errors->add(order, QStringLiteral("%1: %2").arg(name, problem));
                return text;
            }));
            break;
        }
        case TextPart::Kind::Variable:
            // Date and time are fixed by m_moment and can be formatted now. The other variables
            // are passed on by kind.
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
        // Clearing matters: dataset() returns null while the error is set, so one bad field would
        // otherwise take the good ones after it down too.
        if (!error.isEmpty()) {
            m_errors->add(order, QStringLiteral("%1: %2").arg(view.name, error));
            error.clear();
        }
    }
    return bound;
}

const Dataset *TextBinder::dataset(const QString &name, const QString &field, QString *error) const
{
    const Dataset *source = m_datasets.value(name);
    if (!source)
        *error = QStringLiteral("不明なデータセット \"%1\"").arg(name);
    else if (!field.isEmpty() && !source->hasField(field))
        *error = QStringLiteral("不明なフィールド \"%1\"（データセット \"%2\"）").arg(field, name);
    // Tests the caller's error, not just this lookup, so an error set earlier also gives null.
    return error->isEmpty() ? source : nullptr;
}

// The named band, or the first data band of the page that reads the field's
// dataset.
const Band *TextBinder::dataBand(const TextPart &part, QString *error) const
{
    for (const Band &band : m_page.bands) {
        if (band.kind != BandKind::MasterData)
            continue;
        // Without a band name the first data band on the dataset wins. With a name, the dataset
        // check below can still refuse it, as in SUM(<ds."F">, Band1) when Band1 reads another
        // dataset.
        if (part.band.isEmpty() ? band.dataSetName == part.dataset : band.name == part.band) {
            if (!part.dataset.isEmpty() && band.dataSetName != part.dataset) {
                *error = QStringLiteral("バンド %1 はデータセット \"%2\" を読みません").arg(band.name, part.dataset);
                return nullptr;
            }
            return &band;
        }
    }
    *error = part.band.isEmpty()
        ? QStringLiteral("データセット \"%1\" を読むデータバンドがありません").arg(part.dataset)
        : QStringLiteral("不明なデータバンド %1").arg(part.band);
    return nullptr;
}

QString TextBinder::aggregate(const TextPart &part, const Dataset *source, const Band *band, const ValueFormat &format,
                              QString *error)
{
    if (part.field.isEmpty()) // COUNT(band): its rows
        return format.apply(double(source->rowCount()));
    // The function is not in the key, so SUM and AVG over one field share a column. The line break
    // keeps band A with field BC apart from band AB with field C.
    const QString key = band->name + u'\n' + part.field;
    auto found = m_columns.constFind(key);
    if (found == m_columns.cend()) {
        Column column;
        for (int row = 0; row < source->rowCount(); ++row) {
            const QString value = source->value(row, part.field);
            if (!column.values.add(value) && column.problem.isEmpty()) {
                // Only the first refused value is kept, with its row counted from 1. Field and
                // value go in through one arg call, so a %3 inside the field name is not replaced.
                column.problem = QStringLiteral("%1 行目のフィールド %2 の \"%3\" は数値ではありません")
                                     .arg(row + 1)
                                     .arg(part.field, value);
            }
        }
        // Stored even when it has a problem, so the next aggregate over it fails without reading
        // the rows again.
        found = m_columns.insert(key, column);
    }
    if (!found->problem.isEmpty()) {
        *error = found->problem;
        return {};
    }
    return format.apply(found->values.result(part.function));
}

std::optional<BoundCondition> TextBinder::bindCondition(const QString &owner, const QString &condition, int order)
{
    ParsedCondition parsed = parseCondition(condition);
    QString error = parsed.error;
    // Runs parallel to the operands, with null for those that are not fields, so one index serves
    // both lists.
    QList<const Dataset *> sources;
    for (const Operand &operand : parsed.condition.operands) {
        sources.append(operand.kind == Operand::Kind::Field ? dataset(operand.dataset, operand.field, &error)
                                                            : nullptr);
    }
    if (!error.isEmpty()) {
        m_errors->add(order, QStringLiteral("%1: %2").arg(owner, error));
        return std::nullopt;
    }
    return BoundCondition(std::move(parsed.condition), sources);
}

// Written as ds."F", <ds."F"> or [ds."F"].
std::optional<BoundText> TextBinder::bindGroupKey(const Band &band, int order)
{
    QString key = band.condition;
    // Strips the square brackets so that they can be put back below for every form: ds."F" and
    // [ds."F"] both become [ds."F"], and <ds."F"> becomes [<ds."F">].
    if (key.startsWith(u'[') && key.endsWith(u']'))
        key = key.sliced(1, key.size() - 2);
    const ParsedText parsed = parseText(u'[' + key + u']');
    QString error;
    // The size is tested first because first() needs a non-empty list, and a key that fails to
    // parse can leave none.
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
    m_errors->add(order, QStringLiteral("%1: %2").arg(band.name, error));
    return std::nullopt;
}

} // namespace report
