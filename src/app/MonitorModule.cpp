#include "app/MonitorModule.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace MonitorModule {

void readMonitor(MonitorImport &import, QWidget *parent)
{
    using Entry = void (*)(MonitorImport &, QWidget *);
    // Only the program's own directory: a module is code, never taken from
    // where a path from outside points.
    static QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(FileName)));
    const auto entry = reinterpret_cast<Entry>(module.resolve("bplgReadMonitor"));
    if (!entry)
        throw AppError(QStringLiteral("機器から読込の部品を読み込めませんでした。\n%1").arg(module.errorString()));
    entry(import, parent);
}

} // namespace MonitorModule
