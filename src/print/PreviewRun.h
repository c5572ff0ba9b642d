#pragma once
#include <QString>
#include <functional>

class Notifier;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace report {
class PageSource;
enum class RenderResult;
} // namespace report

// Shows pages in the preview window, then the print dialog, for any source
// of pages: the report of a range built while it is shown, or a page put
// together at once. Printing and PDF files go page by page with a progress
// window that can stop them; a PDF is written under a temporary name and
// takes its own name only when whole.
class PreviewRun
{
public:
    PreviewRun(QWidget *parent, Notifier &notifier);

    // The preview appears once the first page is there. When it closes with
    // every page built, the print dialog follows (a print that fails then
    // throws AppError); a source closed while
    // building, or stopped at its limit, is not whole and is not printed,
    // and one closed while building lets its pages go.
    void run(report::PageSource &source, const QString &title);

    // The expression errors a build found, as one message: at most the
    // first 20, then how many more.
    static QString errorMessage(const QStringList &errors);

private:
    void buildFirstPage(report::PageSource &source);
    void tellEnd(const report::PageSource &source);
    // The print dialog; false when it was cancelled.
    bool choosePrinter(QPrinter &printer, QWidget *parent);
    void insidePreview(const std::function<void()> &step);
    // Throws AppError when the printer or the file fails.
    void print(const report::PageSource &source, QPrinter &printer, QWidget *parent);
    void savePdf(const report::PageSource &source, QWidget *parent);
    void writePdf(const report::PageSource &source, const QString &path, QWidget *parent);
    report::RenderResult drawPages(const report::PageSource &source, QPagedPaintDevice *device, QWidget *parent,
                                   const QString &what);

    QWidget *m_parent;
    Notifier &m_notifier;
    QString m_title;
};
