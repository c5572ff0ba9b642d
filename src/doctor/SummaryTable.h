#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class DoctorFigures;

// The summary table's texts, the same on the page and on paper: a title
// row, then one row per figure (its name, the morning, the evening and the
// morning-evening column, or its name and one text across the three), and
// the notes under the table, a line each.
struct SummaryTable
{
    QStringList titles;
    QList<QStringList> rows;
    QStringList notes;
    // The cells (row, column) shown bold: means at or above the threshold
    // or the target.
    QList<std::pair<qsizetype, qsizetype>> bold;
    // The first notes, the conclusion and the target's, are bold too.
    qsizetype boldNotes = 0;
    // The weeks of a period longer than two: the week, the morning and the
    // evening means (systolic/diastolic).
    QList<QStringList> weeks;

    bool isBold(qsizetype row, qsizetype column) const { return bold.contains(std::pair{row, column}); }

    // What a mean resting on fewer days than the guidelines ask for carries.
    static QString fewDaysNote();
    // A row of a name and one text across the value columns.
    static bool isWide(const QStringList &row) { return row.size() == 2; }
    static SummaryTable of(const DoctorFigures &figures);
};
