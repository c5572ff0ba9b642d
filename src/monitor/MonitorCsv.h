#pragma once
#include "monitor/MonitorReading.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QIODevice;

// The readings of the monitor app's CSV export and how many of them carry
// each flag the record has no column for.
struct MonitorCsvContent
{
    QList<MonitorReading> readings;
    std::array<int, 4> flagged{}; // irregular pulse, body movement, cuff fit, position, in that order
};

// The monitor app's CSV export: a header of thirteen quoted titles, in
// Japanese or English, then one reading a row in any order. UTF-8 with or
// without a byte order mark, or code page 932; CR, LF or CR LF lines.
namespace MonitorCsv {

// True when the file starts with the export's header. A file that cannot
// be read is not the export (its own road says why).
bool recognises(const QString &path);
// True when the decoded first line is the export's header.
bool isHeader(const QString &line);
// Reads every row; a row that cannot be read throws AppError naming its
// line. The device must be open and seekable.
MonitorCsvContent read(QIODevice &in);
// One line per flag set on any reading, for the closing message.
QStringList flagNotes(const MonitorCsvContent &content);

// The fields of a line: quoted fields may hold commas and doubled quotes.
QStringList splitFields(const QString &line);

} // namespace MonitorCsv
