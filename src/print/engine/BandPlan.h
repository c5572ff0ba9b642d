#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "print/engine/Definition.h"

namespace report {

// A data band with the bands that belong to it, by their order in the
// designer: the headers and group headers above it, the footers and group
// footers below it up to the next data band.
struct DataPlan
{
    struct Group
    {
        const Band *header = nullptr;
        const Band *footer = nullptr; // may be none
    };
    const Band *data = nullptr;
    QList<const Band *> headers;
    QList<Group> groups; // the outermost first
    QList<const Band *> footers;
};

// The bands of one template page arranged as they print; each band stands
// for itself and its child bands, which print right after it.
struct BandPlan
{
    QList<const Band *> titles;
    QList<const Band *> pageHeaders;
    QList<const Band *> pageFooters;
    QList<DataPlan> data;
    QList<const Band *> summaries;
    QStringList problems; // bands that cannot print where they stand

    // The band and its children, in print order. A child named twice in the
    // chain or not found ends it.
    QList<const Band *> chain(const Band *band) const;

    QList<const Band *> bands; // the page's bands, in designer order
};

BandPlan planBands(const ReportPage &page);

} // namespace report
