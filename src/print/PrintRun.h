#pragma once
#include "print/engine/Definition.h"
#include "print/engine/PreparedReport.h"

#include <QString>
#include <functional>

class Notifier;
class QPagedPaintDevice;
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

    // Draws every page on a device; false when it could not.
    using Pages = std::function<bool(QPagedPaintDevice *device)>;
    // Any pages the same road as the report: the preview (with its PDF
    // save under the title), then the print dialog.
    void show(const QString &title, Pages pages);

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
    QString m_title;
    Pages m_pages; // what the preview, the printer and the PDF save draw
};
