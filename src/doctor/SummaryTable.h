#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class DoctorFigures;

// The summary table's texts, the same on the page and on paper: a title
// row, then one row per figure (its name, the morning, the evening and the
// morning-evening column), and the line under the table.
struct SummaryTable
{
    QStringList titles;
    QList<QStringList> rows;
    QString footer;

    static SummaryTable of(const DoctorFigures &figures);
};
