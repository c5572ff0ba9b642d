#include "core/ProgramModule.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace ProgramModule {

QFunctionPointer entry(const char *file, const char *function, const QString &what)
{
    // A library stays loaded when its QLibrary goes: the next look-up finds
    // it loaded.
    QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file)));
    const QFunctionPointer found = module.resolve(function);
    if (!found)
        throw AppError(QStringLiteral("%1の部品を読み込めませんでした。\n%2").arg(what, module.errorString()));
    return found;
}

} // namespace ProgramModule
