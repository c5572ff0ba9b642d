#include "print/PdfFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString LastFolderKey = QStringLiteral("pdf/lastFolder");

QSettings settings()
{
    return QSettings(QDir::current().filePath(QLatin1String(PdfFolder::SettingsFile)), QSettings::IniFormat);
}

bool usable(const QString &folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

} // namespace

PdfFolder::Proposal PdfFolder::propose(const QString &title, const QDate &today)
{
    const QString name = QStringLiteral("%1_%2.pdf").arg(title, today.toString(Qt::ISODate));
    const QString last = settings().value(LastFolderKey).toString();
    if (usable(last))
        return {QDir(last).filePath(name), {}};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (usable(documents))
        return {QDir(documents).filePath(name), {}};
    const QString reason = QFileInfo(documents).isDir() ? QStringLiteral("に書き込めない") : QStringLiteral("が無い");
    return {QDir(QDir::homePath()).filePath(name),
            QStringLiteral("文書フォルダ %1 %2ため、ホームフォルダを開きます")
                .arg(QDir::toNativeSeparators(documents), reason)};
}

void PdfFolder::remember(const QString &file)
{
    settings().setValue(LastFolderKey, QFileInfo(file).absolutePath());
}
