#include "print/PreviewRun.h"

#include "core/AppError.h"
#include "core/AtomicFile.h"
#include "core/Notifier.h"
#include "entry/steppers/Clock.h"
#include "print/PdfFolder.h"
#include "print/ReportPreview.h"
#include "print/engine/PageSource.h"
#include "print/engine/Renderer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace {

constexpr int shownErrors = 20;
// Building before the preview appears, in slices of this length: it
// appears as soon as the first page is there.
constexpr int firstSliceMs = 2;
// Printed or written without a progress window.
constexpr int quietPages = 10;

QString printFailure(const QPrinter &printer)
{
    const QString head = QStringLiteral("印刷を開始できませんでした。\n");
    if (printer.printerName().isEmpty())
        return head + QStringLiteral("使えるプリンタがありません。");
    return head + QStringLiteral("プリンタ %1 を使えません。").arg(printer.printerName());
}

} // namespace

PreviewRun::PreviewRun(QWidget *parent, Notifier &notifier)
    : m_parent(parent),
      m_notifier(notifier)
{
}

QString PreviewRun::errorMessage(const QStringList &errors)
{
    QString text = QStringLiteral("帳票の式に誤りがあります。\n") + errors.mid(0, shownErrors).join(QLatin1Char('\n'));
    if (errors.size() > shownErrors)
        text += QStringLiteral("\nほか %1 件").arg(errors.size() - shownErrors);
    return text;
}

void PreviewRun::run(report::PageSource &source, const QString &title)
{
    m_title = title;
    buildFirstPage(source);
    if (source.state() != report::PageSource::State::Building)
        tellEnd(source);

    QPrinter printer(QPrinter::HighResolution);
    // Names the print job.
    printer.setDocName(title);
    {
        ReportPreview preview(source, m_parent);
        QObject::connect(&preview, &ReportPreview::buildingEnded, &preview, [this, &source] { tellEnd(source); });
        QObject::connect(&preview, &ReportPreview::printRequested, &preview, [this, &source, &printer, &preview] {
            if (choosePrinter(printer, &preview))
                insidePreview([&] { print(source, printer, &preview); });
        });
        QObject::connect(&preview, &ReportPreview::savePdfRequested, &preview,
                         [this, &source, &preview] { insidePreview([&] { savePdf(source, &preview); }); });
        preview.startBuilding();
        preview.exec();
    }
    if (source.state() == report::PageSource::State::Building) {
        source.abandon();
        return;
    }
    if (!source.whole())
        return;
    // The print dialog follows the preview every time, even after a print
    // from the preview itself.
    if (choosePrinter(printer, m_parent))
        print(source, printer, m_parent);
}

bool PreviewRun::choosePrinter(QPrinter &printer, QWidget *parent)
{
    // Printing to a file proposes what the PDF save proposes; the format
    // stays as it was, so a printer, where there is one, stays the choice.
    const PdfFolder::Proposal proposal = PdfFolder::propose(m_title, Clock::today());
    const QPrinter::OutputFormat format = printer.outputFormat();
    printer.setOutputFileName(proposal.path);
    printer.setOutputFormat(format);
    QPrintDialog dialog(&printer, parent);
    if (!proposal.note.isEmpty())
        dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" — ") + proposal.note);
    return dialog.exec() == QDialog::Accepted;
}

void PreviewRun::buildFirstPage(report::PageSource &source)
{
    BusyScope busy(&m_notifier);
    while (source.state() == report::PageSource::State::Building && source.pageCount() == 0)
        source.buildMore(QDeadlineTimer(firstSliceMs));
}

void PreviewRun::tellEnd(const report::PageSource &source)
{
    if (source.state() == report::PageSource::State::Stopped)
        m_notifier.inform(source.stopMessage()
                          + QStringLiteral("\n途中までのページは見られますが、印刷と保存はできません。"));
    else if (!source.errors().isEmpty())
        m_notifier.inform(errorMessage(source.errors()));
}

// The preview's buttons run inside its own event loop, which no exception
// may leave: their errors are told here, the preview stays open.
void PreviewRun::insidePreview(const std::function<void()> &step)
{
    try {
        step();
    } catch (const AppError &error) {
        m_notifier.inform(error.text());
    }
}

void PreviewRun::print(const report::PageSource &source, QPrinter &printer, QWidget *parent)
{
    // A file gets the same care as a PDF saved from the preview.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdf(source, printer.outputFileName(), parent);
        return;
    }
    BusyScope busy(&m_notifier);
    const report::RenderResult result = drawPages(source, &printer, parent, QStringLiteral("印刷しています…"));
    if (result == report::RenderResult::Failed || printer.printerState() == QPrinter::Error)
        throw AppError(printFailure(printer));
}

void PreviewRun::savePdf(const report::PageSource &source, QWidget *parent)
{
    const PdfFolder::Proposal proposal = PdfFolder::propose(m_title, Clock::today());
    QString caption = QStringLiteral("PDFで保存");
    if (!proposal.note.isEmpty())
        caption += QStringLiteral(" — ") + proposal.note;
    const QString file = QFileDialog::getSaveFileName(parent, caption, proposal.path, QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty())
        return;
    writePdf(source, file, parent);
}

void PreviewRun::writePdf(const report::PageSource &source, const QString &path, QWidget *parent)
{
    BusyScope busy(&m_notifier);
    AtomicFile file(path);
    file.open();
    report::RenderResult result = report::RenderResult::Failed;
    {
        QPdfWriter writer(&file.device());
        writer.setTitle(m_title);
        writer.setCreator(m_title);
        result = drawPages(source, &writer, parent, QStringLiteral("PDFを書いています…"));
    }
    if (result == report::RenderResult::Cancelled) {
        file.cancel();
        return;
    }
    if (result == report::RenderResult::Failed) {
        file.cancel();
        throw AppError(QStringLiteral("%1: PDFを書き込めません。").arg(QDir::toNativeSeparators(path)));
    }
    // The writer does not tell a failed write; the file does, on commit.
    file.commit();
    PdfFolder::remember(path);
}

report::RenderResult PreviewRun::drawPages(const report::PageSource &source, QPagedPaintDevice *device, QWidget *parent,
                                           const QString &what)
{
    // A few pages go by in a moment; more show their progress from the start.
    if (source.pageCount() <= quietPages)
        return report::render(source, device);
    QProgressDialog progress(what, QStringLiteral("中止"), 0, source.pageCount(), parent);
    progress.setWindowTitle(m_title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Closed in any way, the window stops the drawing.
    QObject::connect(&progress, &QDialog::rejected, &progress, &QProgressDialog::cancel);
    const report::RenderResult result = report::render(source, device, [&progress](int page) {
        progress.setValue(page);
        return !progress.wasCanceled();
    });
    progress.setValue(source.pageCount());
    return result;
}
