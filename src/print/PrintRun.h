#pragma once
#include <memory>

#include "print/engine/Definition.h"
#include "print/engine/PreparedReport.h"

class Notifier;
class QWidget;

namespace report {
class BuildingSource;
class Dataset;
}

// The print button's run: the template read afresh from bppr.fr3, the
// report built over the rows at that moment while the preview already shows
// its first pages, then the print dialog. It only reads the rows; nothing is
// written anywhere but to the printer or a PDF file the person names.
class PrintRun
{
public:
    PrintRun(QWidget *parent, Notifier &notifier);
    ~PrintRun();

    // Throws AppError, before anything is shown, when the template file is
    // there but cannot be read.
    void run(const report::Dataset &rows);

    // The report the last run built; empty when its preview was closed
    // before the pages were all built.
    const report::PreparedReport &lastReport() const;

private:
    report::Definition loadDefinition() const;

    QWidget *m_parent;
    Notifier &m_notifier;
    std::unique_ptr<report::BuildingSource> m_source;
};
