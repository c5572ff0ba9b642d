#pragma once
#include <QDate>
#include <QString>

// Where the PDF save and the print to a file propose to write: the folder
// the person last wrote one to, else their documents folder, else, when
// that is missing or cannot be written, the home folder, which the dialog
// then names with the reason. The name says what the file holds and when
// it was made: 血圧記録_2025-03-07.pdf. The last folder is kept in a small
// settings file beside the log, so each log remembers its own. The file is
// read without following it into a FIFO or device, and replaced whole.
class PdfFolder
{
public:
    struct Proposal
    {
        QString path; // folder and file name
        QString note; // why the settings file or the documents folder is not used, else empty
    };

    static Proposal propose(const QString &title, const QDate &today);
    // The folder of a file just written, for the next proposal; throws
    // AppError when the settings file cannot be replaced.
    static void remember(const QString &file);

    // The settings file, in the log's folder.
    static constexpr char SettingsFile[] = "BPLG.ini";
};
