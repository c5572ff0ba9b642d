#include "TemplateInput.h"

#include "RecordRows.h"
#include "print/engine/Dataset.h"
#include "print/engine/PageBuilder.h"
#include "print/engine/TemplateReader.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace TemplateInput {
namespace {

// A day's cells with a memo a blank would cut from the named columns.
QStringList withMemo(int cnt, const QString &dt, const QString &named, const QString &memo)
{
    QStringList cells = RecordRows::cells(cnt, dt, named);
    cells[RecordRows::columns.indexOf(u"MEM"_s)] = memo;
    return cells;
}

// The record list's columns over three rows: a full day, an empty one and
// one a person could have typed by mistake.
const report::TableDataset &records()
{
    static const report::TableDataset rows(
        RecordRows::columns,
        {withMemo(2, u"2024/05/10"_s,
                  u"KA1H=128 KA1L=78 KA1M=66 KA2H=125 KA2L=77 KA2M=65 KY1H=131 KY1L=80 KY1M=70 "
                  u"KY2H=129 KY2L=79 KY2M=68 TG=59.8 SJ1=○ SJ3=× FYA=○"_s,
                  u"朝は寒い, \"晴れ\" 😀"_s),
         QStringList(RecordRows::columns.size()),
         withMemo(4, u"記入例"_s,
                  u"KA1H=-2147483648 KA1L=2147483647 KA1M=1e308 KA2H=abc KA2L=0.05 KA2M=-0.5 "
                  u"KY1H=99999999999999999999 KY1M=nan KY2H=inf KY2L=1,5 KY2M=１２０ TG=-00.1 SJ1=x😀"_s,
                  QString(2000, QLatin1Char('m')))});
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
