/*
 * Parses the template held in the program's Qt resources anew on each call; without it there is
 * nothing to fall back on, so failure ends the program.
 */
#include "print/engine/BuiltinTemplate.h"

#include <QFile>

#include "print/engine/TemplateReader.h"

namespace report {

Definition builtinDefinition()
{
    QFile file(QStringLiteral(":/report/bppr.fr3"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("built-in report template missing");
    const ReadResult result = readTemplate(file.readAll());
    if (!result.definition)
        qFatal("built-in report template unreadable: %s", qPrintable(result.error));
    return *result.definition;
}

} // namespace report
