/*
 * Reads the CSV export of a blood pressure monitor's app into readings and counts of flagged rows.
 * read decodes line by line, requires the header on the first, then splits each later row and
 * converts the columns it needs; the first row that fails throws, so no partial content comes
 * back. recognises puts the first line alone to the same isHeader test and answers false where
 * read would throw. The Column values index both the title table and the fields of a row.
 */
#include "monitor/MonitorCsv.h"

#include "core/AppError.h"
#include "export/Cp932Reader.h"

#include <QFile>

namespace {

// The order is the file's column order and the index into CsvColumns, so a change here needs the
// same change there. Model must stay last, as ColumnCount is taken from it.
enum Column {
    Taken,
    Zone,
    High,
    Low,
    Pulse,
    Irregular,
    IrregularCount,
    Movement,
    CuffFit,
    Position,
    Room,
    Mode,
    Model
};
constexpr int ColumnCount = Model + 1;

// Each column's Japanese title exactly, and a word its English title holds.
struct CsvColumn
{
    const char16_t *title;
    const char *english;
};
constexpr CsvColumn CsvColumns[ColumnCount] = {
    {u"測定日", "date"},
    {u"タイムゾーン", "zone"},
    {u"最高血圧(mmHg)", "sys"},
    {u"最低血圧(mmHg)", "dia"},
    {u"脈拍(bpm)", "pulse"},
    {u"不規則脈波検出", "irregular"},
    {u"不規則脈波検出回数(回)", "irregular"},
    {u"体動検出", "movement"},
    {u"ぴったり巻き", "cuff"},
    {u"測定姿勢ガイド", "position"},
    {u"室温(°C)", "temperature"},
    {u"測定モード", "mode"},
    {u"機種", "model"},
};

// The flag columns counted in the message, in MonitorCsvContent's order,
// with the values that say the flag is not set.
struct FlagColumn
{
    Column column;
    const char16_t *note;
};
// The position here is the index into MonitorCsvContent::flagged, so the table must not outgrow
// that array.
constexpr FlagColumn FlagColumns[] = {
    {Irregular, u"不規則脈波が検出された測定"},
    {Movement, u"体動が検出された測定"},
    {CuffFit, u"腕帯の巻き方が正しくなかった測定"},
    {Position, u"測定姿勢が正しくなかった測定"},
};
// Compared after trimming and regardless of case. Text not listed counts as the flag being set:
// "No" is clear, "1" is counted.
const QStringList ClearValues = {QString(),           QStringLiteral("未検出"), QStringLiteral("OK"),
                                 QStringLiteral("-"), QStringLiteral("0"),      QStringLiteral("not detected"),
                                 QStringLiteral("no")};

AppError rowError(qint64 line, const QString &why)
{
    return AppError(QStringLiteral("%1 行目: %2").arg(line).arg(why));
}

// An empty pulse is let through as 0, which the import later writes as an empty text. toInt takes
// whole numbers only, so "120.5" throws.
int number(qint64 line, const QStringList &fields, Column column, bool mayBeEmpty)
{
    const QString text = fields.at(column).trimmed();
    if (text.isEmpty() && mayBeEmpty)
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) {
        throw rowError(line,
                       QStringLiteral("%1 の値 '%2' は整数ではありません")
                           .arg(QString::fromUtf16(CsvColumns[column].title), text));
    }
    return value;
}

// A form must match the whole text, so a time with seconds fails the first form and is tried with
// the next. The result is local time; the time zone column is not consulted.
QDateTime takenAt(qint64 line, const QString &text)
{
    for (const char *form : {"yyyy/M/d H:mm", "yyyy/M/d H:mm:ss", "yyyy-M-d H:mm", "yyyy-M-d H:mm:ss"}) {
        const QDateTime at = QDateTime::fromString(text.trimmed(), QLatin1String(form));
        if (at.isValid())
            return at;
    }
    throw rowError(line, QStringLiteral("測定日の値 '%1' は日時ではありません").arg(text));
}

} // namespace

namespace MonitorCsv {

// One pass with a single state, inside or outside quotes: "a,b","c""d", gives a,b then c"d then an
// empty field. The last field has no comma after it and is appended after the loop, so even an
// empty line gives one field.
QStringList splitFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
                field += line.at(++i);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return fields;
}

bool isHeader(const QString &line)
{
    const QStringList titles = splitFields(line);
    if (titles.size() != ColumnCount)
        return false;
    // Each language must match in all columns; a header that mixes the two matches neither.
    bool japanese = true;
    bool english = true;
    for (int k = 0; k < ColumnCount; ++k) {
        japanese = japanese && titles.at(k) == QString::fromUtf16(CsvColumns[k].title);
        english = english && titles.at(k).contains(QLatin1String(CsvColumns[k].english), Qt::CaseInsensitive);
    }
    return japanese || english;
}

bool recognises(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        Cp932Reader reader(&file);
        QByteArray raw;
        QString line;
        return reader.readLine(raw) && reader.decode(raw, line) && isHeader(line);
    } catch (const AppError &) {
        return false;
    }
}

MonitorCsvContent read(QIODevice &in)
{
    Cp932Reader reader(&in);
    const QString encoding =
        reader.encoding() == Cp932Reader::Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("CP932");
    MonitorCsvContent content;
    QByteArray raw;
    QString text;
    bool header = false;
    while (reader.readLine(raw)) {
        const qint64 line = reader.lineNumber();
        if (!reader.decode(raw, text))
            throw rowError(line, QStringLiteral("%1 の文字として読めません").arg(encoding));
        // The header must be the very first line: a blank line before it is refused, while blank
        // lines after it are skipped.
        if (!header) {
            if (!isHeader(text))
                throw rowError(line, QStringLiteral("血圧計のCSVﾌｧｲﾙの見出しではありません"));
            header = true;
            continue;
        }
        if (text.trimmed().isEmpty())
            continue;
        const QStringList fields = splitFields(text);
        if (fields.size() != ColumnCount) {
            throw rowError(line,
                           QStringLiteral("項目が %1 個あります (%2 個必要です)").arg(fields.size()).arg(ColumnCount));
        }
        content.readings.append(MonitorReading{takenAt(line, fields.at(Taken)), number(line, fields, High, false),
                                               number(line, fields, Low, false), number(line, fields, Pulse, true)});
        // Counts rows, not stored readings: one row may raise several flags, and it counts even if
        // the import later leaves its reading out.
        for (size_t f = 0; f < std::size(FlagColumns); ++f) {
            if (!ClearValues.contains(fields.at(FlagColumns[f].column).trimmed(), Qt::CaseInsensitive))
                ++content.flagged[f];
        }
    }
    if (!header)
        throw AppError(QStringLiteral("ファイルに行がありません"));
    return content;
}

QStringList flagNotes(const MonitorCsvContent &content)
{
    QStringList notes;
    for (size_t f = 0; f < std::size(FlagColumns); ++f) {
        if (content.flagged[f] > 0)
            notes << QStringLiteral("%1: %2").arg(QString::fromUtf16(FlagColumns[f].note)).arg(content.flagged[f]);
    }
    return notes;
}

} // namespace MonitorCsv
