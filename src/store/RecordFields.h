#pragma once
#include <QString>
#include <QStringView>
#include <optional>
#include <span>

// The record table's columns, described once: what each holds, which
// control of the entry page shows it, how the page and the grids name it
// and which values a body can have. Statements are built from the file's
// dictionary, which a log may only have as this description is: the same
// columns in the same order with the same stored kinds (DictionaryCheck,
// whenever the store reads the dictionary). A save fills the values in
// this order, so a dictionary in another order is refused, not followed.
struct RecordField
{
    enum class Kind { RecordNumber, Date, Reading, Weight, Symptom, Medication, Memo };
    enum class Measure { None, Systolic, Diastolic, Pulse };
    // How the file stores the column: a REAL keeps 60.0 from turning into
    // the integer 60.
    enum class Stored { Integer, Real, Text };

    const char *column;
    Kind kind;
    int reading; // 0 朝1回目, 1 朝2回目, 2 夕1回目, 3 夕2回目; -1 for other kinds
    Measure measure;
    const char *control; // object name of the entry page's control
    const char16_t *name; // as the page names it, in messages too
    const char16_t *entryTitle; // title in the entry page's grid
    const char16_t *printTitle; // title in the print page's grid
    const char16_t *sample; // the sample record's value, which a new file starts with

    QString columnName() const { return QLatin1String(column); }
    QString pageName() const { return QString::fromUtf16(name); }
    Stored stored() const
    {
        switch (kind) {
        case Kind::RecordNumber:
        case Kind::Reading:
            return Stored::Integer;
        case Kind::Weight:
            return Stored::Real;
        default:
            return Stored::Text;
        }
    }
    bool isReading() const { return kind == Kind::Reading; }
    bool isMark() const { return kind == Kind::Symptom || kind == Kind::Medication; }
    // Morning for the first two readings of a day, evening for the others.
    bool isMorning() const { return reading == 0 || reading == 1; }
};

// The values a body can have: readings whole numbers of 20 to 300, the
// weight 10 to 300 with one decimal at most. Used by the save, the import
// and the doctor's figures alike.
struct PlausibleRange
{
    int min;
    int max;
    int decimals;
};

namespace RecordFields {

// All columns in stored order: record number, date, twelve readings,
// weight, three symptoms, three medications, memo.
std::span<const RecordField> all();
// The twenty fields the page edits, in the same order (all but the record
// number and the date).
std::span<const RecordField> values();
const RecordField *find(QStringView column);
// Throws AppError for a column the description lacks.
const RecordField &at(QStringView column);
// The field's place in all(); throws AppError for a field not from all().
int indexOf(const RecordField &field);

inline constexpr int ReadingCount = 4;
inline constexpr int MeasureCount = 3;
// The column of a reading (0 to 3) and measure, or of the k-th mark of a kind.
const RecordField &reading(int reading, RecordField::Measure measure);
const RecordField &nth(RecordField::Kind kind, int k);

std::optional<PlausibleRange> plausibleRange(RecordField::Kind kind);
// Why a typed number or mark cannot be stored in the field, or nothing when
// it can; empty text always can. A number is ASCII as the page sends it, a
// mark ○ or ×.
std::optional<QString> implausible(const RecordField &field, const QString &text);

// A reading's high and low values as a body can have them: the high above
// the low by 10 to 150 mmHg. Why the pair of reading 0 to 3 cannot be, naming
// both fields as the page does, or nothing when it can. The values are
// already each within their own range; the save, the import and the
// doctor's figures all ask here.
inline constexpr int PairGapMin = 10;
inline constexpr int PairGapMax = 150;
std::optional<QString> implausiblePair(int reading, int high, int low);

// The names of the columns in stored order.
QStringList columnNames();

} // namespace RecordFields
