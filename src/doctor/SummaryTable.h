#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class DoctorFigures;

using Cells = QList<std::pair<qsizetype, qsizetype>>;

// The period beside its last seven days and, once a treatment started,
// the days before it and from it: a stretch to a column, so that a doctor
// compares them across. Each column has a name and its dates; the rows are
// each occasion's means (systolic/diastolic), then its days and readings.
struct StretchColumns
{
    QStringList names;
    QStringList dates;
    QList<QStringList> rows; // the row's name, then a cell per column
    Cells bold; // (row, column) as in rows

    bool isEmpty() const { return names.isEmpty(); }
    bool isBold(qsizetype row, qsizetype column) const { return bold.contains(std::pair{row, column}); }
};

// The summary table's texts, the same on the page and on paper: a title
// row, then one row per figure (its name, the morning, the evening and the
// morning-evening column, or its name and one text across the three), the
// stretches side by side, and the notes under the table, a line each.
struct SummaryTable
{
    QStringList titles;
    QList<QStringList> rows;
    QStringList notes;
    // The cells (row, column) shown bold: means at or above the threshold
    // or the target.
    Cells bold;
    StretchColumns stretches;
    // The first notes, the conclusion and the target's, are bold too.
    qsizetype boldNotes = 0;
    // The weeks of a period longer than two: the week, the morning and the
    // evening means (systolic/diastolic).
    QList<QStringList> weeks;

    bool isBold(qsizetype row, qsizetype column) const { return bold.contains(std::pair{row, column}); }

    // Under the table: the threshold with its source, then how the means
    // are made.
    static QString thresholdNote();
    static QString meansNote();
    // What a mean resting on fewer days than the guidelines ask for carries.
    static QString fewDaysNote();
    // A row of a name and one text across the value columns.
    static bool isWide(const QStringList &row) { return row.size() == 2; }
    static SummaryTable of(const DoctorFigures &figures);
};
