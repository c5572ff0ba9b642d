#pragma once
#include <QList>
#include <QString>
#include <QStringList>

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

    // What a mean resting on fewer days than the guidelines ask for carries.
    static QString fewDaysNote();
    // A row of a name and one text across the value columns.
    static bool isWide(const QStringList &row) { return row.size() == 2; }
    static SummaryTable of(const DoctorFigures &figures);
};
