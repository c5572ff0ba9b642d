#include "print/PrintRun.h"

#include "core/AppError.h"
#include "print/engine/BuiltinTemplate.h"
#include "print/engine/Dataset.h"
#include "core/Notifier.h"
#include "print/engine/PageBuilder.h"
#include "print/engine/Renderer.h"
#include "print/engine/TemplateReader.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

namespace {

const QString TemplateFile = QStringLiteral("bppr.fr3");
// The name under which templates refer to the record list.
const QString DatasetName = QStringLiteral("frxDBDataset1");

QString printFailure(const QPrinter &printer)
{
    const QString head = QStringLiteral("印刷を開始できませんでした。\n");
    if (!printer.outputFileName().isEmpty())
        return head + QStringLiteral("ファイル %1 に書き込めません。").arg(QDir::toNativeSeparators(printer.outputFileName()));
    if (printer.printerName().isEmpty())
        return head + QStringLiteral("使えるプリンタがありません。");
    return head + QStringLiteral("プリンタ %1 を使えません。").arg(printer.printerName());
}

// The preview opens at 100 %. Going through its own zoom box keeps the box
// and the fit buttons in step with the view.
void showActualSize(QPrintPreviewDialog &dialog)
{
    if (auto *zoom = dialog.findChild<QComboBox *>())
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("100%")));
}

} // namespace

PrintRun::PrintRun(QWidget *parent, Notifier &notifier)
    : m_parent(parent), m_notifier(notifier)
{
}

void PrintRun::run(const report::Dataset &rows)
{
    {
        BusyScope busy(&m_notifier);
        const report::Definition definition = loadDefinition();
        m_report = report::build(definition, {{DatasetName, &rows}});
    }
    if (!m_report.errors.isEmpty())
        m_notifier.inform(QStringLiteral("帳票の式に誤りがあります。\n") + m_report.errors.join(QLatin1Char('\n')));

    show(QStringLiteral("血圧記録"), [this](QPagedPaintDevice *device) { return report::render(m_report, device); });
}

void PrintRun::show(const QString &title, Pages pages)
{
    m_title = title;
    m_pages = std::move(pages);
    QPrinter printer(QPrinter::HighResolution);
    // Names the print job, and the file when printing to one.
    printer.setDocName(m_title);
    preview(printer);
    // The print dialog follows the preview every time, even after a print
    // from the preview itself.
    QPrintDialog dialog(&printer, m_parent);
    if (dialog.exec() == QDialog::Accepted)
        paint(printer);
}

// A file that is not there leaves the built-in definition in force; one
// that is there must be read whole, or nothing is printed.
report::Definition PrintRun::loadDefinition() const
{
    report::ReadResult read = report::readTemplateFile(TemplateFile);
    if (read.missing)
        return report::builtinDefinition();
    if (!read.definition)
        throw AppError(QStringLiteral("帳票定義ファイル %1 を読み込めません。\n%2").arg(TemplateFile, read.error));
    return std::move(*read.definition);
}

void PrintRun::preview(QPrinter &printer)
{
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setWindowState(Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter *target) { paint(*target); });
    showActualSize(dialog);
    addPdfCommand(dialog);
    dialog.exec();
}

void PrintRun::addPdfCommand(QPrintPreviewDialog &dialog)
{
    auto *toolbar = dialog.findChild<QToolBar *>();
    if (!toolbar)
        return;
    toolbar->addSeparator();
    QAction *save = toolbar->addAction(dialog.style()->standardIcon(QStyle::SP_DialogSaveButton),
                                       QStringLiteral("PDFで保存"));
    save->setObjectName(QStringLiteral("savePdfAction"));
    QObject::connect(save, &QAction::triggered, &dialog, [this, &dialog] { savePdf(&dialog); });
}

void PrintRun::savePdf(QWidget *parent)
{
    const QString file = QFileDialog::getSaveFileName(parent, QStringLiteral("PDFで保存"),
                                                      m_title + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty())
        return;
    QPdfWriter writer(file);
    writer.setTitle(m_title);
    if (!m_pages(&writer))
        m_notifier.inform(QStringLiteral("ファイル %1 に書き込めません。").arg(QDir::toNativeSeparators(file)));
}

// The same drawing serves the preview's pages and the printer.
void PrintRun::paint(QPrinter &printer)
{
    if (!m_pages(&printer))
        m_notifier.inform(printFailure(printer));
}
