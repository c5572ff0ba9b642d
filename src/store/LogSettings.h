#pragma once
#include "store/HomeTarget.h"

#include <QSqlDatabase>
#include <QString>

// The log's own settings for the doctor's summary, the patient's name and
// the target, kept in a small table of their own beside the record table,
// so that a copy of the log carries them. The dictionary, the CSV export
// and the import know only the record table and never see it. The table is
// made by the log's first migration (Migrations).
class LogSettings
{
public:
    // Why the settings read are the defaults, wholly or in part.
    enum class Fallback {
        None,
        Missing, // nothing set yet: the table is empty or missing
        Unreadable, // the table or one of its values does not read
    };

    QString name;
    HomeTarget target;
    Fallback fallback = Fallback::None;

    // A name is one line of at most this many characters.
    static constexpr int NameLength = 40;

    // Never fails: what cannot be read is a default, and fallback says why.
    static LogSettings read(const QSqlDatabase &db);
    // Writes the name and the target as one change; throws AppError with
    // the file's reason.
    void write(const QSqlDatabase &db) const;

    // The statement that makes the table, where none is yet.
    static QString createStatement();

    // The table's name in the file.
    static constexpr QLatin1String Table{"BPSET"};
};
