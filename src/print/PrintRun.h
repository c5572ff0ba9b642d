#pragma once
#include "print/engine/Definition.h"
#include "print/engine/PreparedReport.h"

class Notifier;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace report {
class Dataset;
}

// The print button's run: the template read afresh from bppr.fr3, the
// report built over the rows at that moment, the preview, then the print
// dialog. It only reads the rows; nothing is written anywhere but to the
// printer or a PDF file the person names.
class PrintRun
{
public:
    PrintRun(QWidget *parent, Notifier &notifier);

    // Throws AppError, before anything is shown, when the template file is
    // there but cannot be read.
    void run(const report::Dataset &rows);

    // The report the last run built; the preview and the printer draw it.
    const report::PreparedReport &lastReport() const { return m_report; }

private:
    report::Definition loadDefinition() const;
    void preview(QPrinter &printer);
    void addPdfCommand(QPrintPreviewDialog &dialog);
    void savePdf(QWidget *parent);
    void paint(QPrinter &printer);

    QWidget *m_parent;
    Notifier &m_notifier;
    report::PreparedReport m_report;
};
