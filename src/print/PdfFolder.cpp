/*
 * Proposes a path for a new PDF and remembers the folder it was saved in, as one line of a
 * settings file in the current directory. propose tries the remembered folder, then the documents
 * folder, then home, and returns a notice when the settings were unreadable or home had to serve.
 * Both ways go through readLines, which keeps each line's bytes so that remember can replace one
 * line and write the others back.
 */
#include "print/PdfFolder.h"

#include "core/AppError.h"
#include "core/AtomicFile.h"
#include "core/FileKind.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QByteArray Section = "[pdf]";
const QByteArray LastFolderKey = "lastFolder=";

QString settingsPath()
{
    return QDir::current().filePath(QLatin1String(PdfFolder::SettingsFile));
}

bool usable(const QString &folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

// The value as an INI writer quotes it: surrounding quotes, backslash escapes.
QString unquoted(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    QByteArray plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Drops the backslash and keeps the next character as it is: two backslashes become one,
        // and a lone one at the end stays.
        if (value.at(i) == '\\' && i + 1 < value.size())
            ++i;
        plain += value.at(i);
    }
    return QString::fromUtf8(plain);
}

// The lines of the file and where the last folder's line is, -1 when none.
struct SettingsLines
{
    QList<QByteArray> lines;
    qsizetype sectionAt = -1;
    qsizetype keyAt = -1;
};

SettingsLines readLines()
{
    SettingsLines read;
    const std::optional<QByteArray> content = FileKind::readSmall(settingsPath());
    if (!content)
        return read;
    read.lines = content->split('\n');
    // The file's final newline leaves an empty last piece. Kept, it would add a blank line at each
    // save, since remember appends a newline itself.
    if (!read.lines.isEmpty() && read.lines.last().isEmpty())
        read.lines.removeLast();
    bool inSection = false;
    for (qsizetype i = 0; i < read.lines.size(); ++i) {
        const QByteArray line = read.lines.at(i).trimmed();
        if (line.startsWith('[')) {
            // Any other header ends the section, so the same key elsewhere is ignored; of several
            // matches the last one counts.
            inSection = line == Section;
            if (inSection)
                read.sectionAt = i;
        } else if (inSection && line.startsWith(LastFolderKey)) {
            read.keyAt = i;
        }
    }
    return read;
}

} // namespace

PdfFolder::Proposal PdfFolder::propose(const QString &title, const QDate &today)
{
    const QString name = QStringLiteral("%1_%2.pdf").arg(title, today.toString(Qt::ISODate));
    QString unreadable;
    QString last;
    try {
        const SettingsLines read = readLines();
        if (read.keyAt >= 0)
            last = unquoted(read.lines.at(read.keyAt).trimmed().mid(LastFolderKey.size()));
    } catch (const AppError &e) {
        // Unreadable settings don't stop the proposal. The newline separates this text from the
        // home folder notice and is trimmed where it stands alone.
        unreadable = e.text() + QLatin1Char('\n');
    }
    if (usable(last))
        return {QDir(last).filePath(name), {}};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (usable(documents))
        return {QDir(documents).filePath(name), unreadable.trimmed()};
    const QString reason = QFileInfo(documents).isDir() ? QStringLiteral("に書き込めない") : QStringLiteral("が無い");
    return {QDir(QDir::homePath()).filePath(name),
            unreadable
                + QStringLiteral("文書フォルダ %1 %2ため、ホームフォルダを開きます")
                      .arg(QDir::toNativeSeparators(documents), reason)};
}

void PdfFolder::remember(const QString &file)
{
    try {
        SettingsLines settings = readLines();
        QByteArray value = QFileInfo(file).absolutePath().toUtf8();
        // Doubled because unquoted takes one of each pair away again.
        value.replace('\\', "\\\\");
        const QByteArray line = LastFolderKey + value;
        // The line replaces the old one, or goes directly under an existing header, or comes at
        // the end with a new header.
        if (settings.keyAt >= 0)
            settings.lines[settings.keyAt] = line;
        else if (settings.sectionAt >= 0)
            settings.lines.insert(settings.sectionAt + 1, line);
        else
            settings.lines << Section << line;
        // The folder names where the records went: the user's alone, as
        // every file beside the log is.
        AtomicFile out(settingsPath(), AtomicFile::Mode::Private);
        out.open();
        // A failed write leaves the device's error, which the commit reports.
        out.device().write(settings.lines.join('\n') + '\n');
        out.commit();
    } catch (const AppError &e) {
        // Also reached when the old settings can't be read, in which case nothing has been written
        // over them.
        throw AppError(QStringLiteral("PDFは保存しましたが、保存したフォルダを覚えておけません\n%1").arg(e.text()));
    }
}
