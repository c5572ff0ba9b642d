#include "TemplateInput.h"

#include "RecordRows.h"
#include "print/engine/Dataset.h"
#include "print/engine/PageBuilder.h"
#include "print/engine/TemplateReader.h"

#include <QRegularExpression>

namespace TemplateInput {
namespace {

// The record list's columns over three rows: a full day, an empty one and
// one a person could have typed by mistake.
const report::TableDataset &records()
{
    static const report::TableDataset rows(RecordRows::columns,
                                           {QStringList{QStringLiteral("2"),
                                                        QStringLiteral("2024/05/10"),
                                                        QStringLiteral("128"),
                                                        QStringLiteral("78"),
                                                        QStringLiteral("66"),
                                                        QStringLiteral("125"),
                                                        QStringLiteral("77"),
                                                        QStringLiteral("65"),
                                                        QStringLiteral("131"),
                                                        QStringLiteral("80"),
                                                        QStringLiteral("70"),
                                                        QStringLiteral("129"),
                                                        QStringLiteral("79"),
                                                        QStringLiteral("68"),
                                                        QStringLiteral("59.8"),
                                                        QStringLiteral("○"),
                                                        QString(),
                                                        QStringLiteral("×"),
                                                        QStringLiteral("○"),
                                                        QString(),
                                                        QString(),
                                                        QStringLiteral("朝は寒い, \"晴れ\" 😀")},
                                            QStringList(22),
                                            QStringList{QStringLiteral("4"),
                                                        QStringLiteral("記入例"),
                                                        QStringLiteral("-2147483648"),
                                                        QStringLiteral("2147483647"),
                                                        QStringLiteral("1e308"),
                                                        QStringLiteral("abc"),
                                                        QStringLiteral("0.05"),
                                                        QStringLiteral("-0.5"),
                                                        QStringLiteral("99999999999999999999"),
                                                        QString(),
                                                        QStringLiteral("nan"),
                                                        QStringLiteral("inf"),
                                                        QStringLiteral("1,5"),
                                                        QStringLiteral("１２０"),
                                                        QStringLiteral("-00.1"),
                                                        QStringLiteral("x😀"),
                                                        QString(),
                                                        QString(),
                                                        QString(),
                                                        QString(),
                                                        QString(),
                                                        QString(2000, QLatin1Char('m'))}});
    return rows;
}

} // namespace

QString exercise(const QByteArray &bytes)
{
    const report::ReadResult result = report::readTemplate(bytes);
    if (result.definition.has_value() == !result.error.isEmpty())
        return QStringLiteral("a definition and an error together, or neither: \"%1\"").arg(result.error);
    if (!result.definition)
        return result.error.contains(QRegularExpression(QStringLiteral("^\\d+ 行目")))
            ? QString()
            : QStringLiteral("an error without its line: \"%1\"").arg(result.error);
    report::build(*result.definition, {{QStringLiteral("frxDBDataset1"), &records()}});
    return QString();
}

} // namespace TemplateInput
