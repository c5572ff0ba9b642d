/*
 * Drives the real window through printing and times the preview. After the start-up record is
 * loaded, a click on the print button is run from inside the event loop; while the preview holds
 * that click, two timers keep firing. One answers dialogs that open, the other waits for the first
 * paint and the finished pages, reports, saves the PDF if asked and closes the preview. That lets
 * the click return and end the loop. The timers and the paint filter share state through local
 * variables of ours().
 */
#include "PreviewBench.h"

#include "Probe.h"
#include "app/TBPLGF.h"
#include "print/PageView.h"
#include "print/ReportPreview.h"
#include "store/Tdm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// The moment the preview's first paint has ended: the paint is run from
// the filter itself, so the time is taken right after it.
class FirstPaint : public QObject
{
public:
    qint64 at = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (at || event->type() != QEvent::Paint || !watched->parent() || !qobject_cast<PageView *>(watched->parent()))
            return false;
        // The filter is taken off first, or sending the event below would come back here and
        // recurse. Returning true then keeps Qt from delivering the same paint twice.
        qApp->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        at = Probe::nowNs();
        return true;
    }
};

bool building(ReportPreview *preview)
{
    return preview->findChild<QLabel *>(QStringLiteral("pageCounter"))->text().contains(QStringLiteral("作成中"));
}

} // namespace

namespace PreviewBench {

int ours(const QString &dir, bool pdf)
{
    QDir::setCurrent(dir);
    TBPLGF window;
    Tdm dm;
    window.attach(dm);
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitFor([&] { return !window.findChild<QLabel *>(QStringLiteral("p02ModL"))->text().isEmpty(); },
                         60000))
        return Probe::fail(QStringLiteral("the start-up did not load today's record"));
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("pc"));
    tabs->setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("cts")));
    auto *print = window.findChild<QAbstractButton *>(QStringLiteral("pc1prtB"));
    QCoreApplication::processEvents();

    FirstPaint painted;
    QString problem;
    qint64 start = 0;
    bool previewDone = false;
    const QString file = QDir(dir).filePath(QStringLiteral("preview.pdf"));
    // An old file must not pass for the new one in the size check.
    QFile::remove(file);

    // The file dialog takes the name; the progress window is left to run.
    QTimer dialogs;
    dialogs.setInterval(5);
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            files->selectFile(file);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast.
            static_cast<QDialog *>(files)->accept();
        } else if (auto *printing = qobject_cast<QPrintDialog *>(modal)) {
            printing->reject();
        }
    });
    dialogs.start();

    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        if (!preview || previewDone)
            return;
        if (!painted.at || building(preview))
            return;
        Probe::report("first_page_ms", double(painted.at - start) / 1e6);
        // Taken at the first tick that finds the pages done, so it can be about 5 ms late.
        Probe::report("built_ms", double(Probe::nowNs() - start) / 1e6);
        Probe::report("pages", preview->view()->pageCount());
        preview->view()->showPage(preview->view()->pageCount() - 1);
        // Lets the last page be painted before the peak is read.
        QCoreApplication::processEvents();
        Probe::report("preview_peak_kb", double(Probe::peakKb()));
        if (pdf) {
            // Without this the preview's own peak would hide what the PDF takes.
            Probe::resetPeak();
            const qint64 pdfStart = Probe::nowNs();
            // The trigger returns when saving is over; the dialogs timer names the file meanwhile.
            preview->findChild<QAction *>(QStringLiteral("savePdfAction"))->trigger();
            const qint64 pdfEnd = Probe::nowNs();
            Probe::report("pdf_peak_kb", double(Probe::peakKb()));
            if (QFileInfo(file).size() <= 0)
                problem = QStringLiteral("the PDF was not written");
            Probe::report("pdf_ms", double(pdfEnd - pdfStart) / 1e6);
        }
        previewDone = true;
        preview->reject();
    });
    driver.start();

    QTimer::singleShot(0, [&] {
        qApp->installEventFilter(&painted);
        start = Probe::nowNs();
        print->click();
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(600000, [] {
        std::fprintf(stderr, "the preview did not finish\n");
        QCoreApplication::exit(1);
    });
    const int result = QCoreApplication::exec();
    if (result != 0)
        return result;
    // Exit code 0 says only that the click returned, which it also does when no preview came up.
    if (!previewDone)
        return Probe::fail(QStringLiteral("the preview did not show"));
    return problem.isEmpty() ? 0 : Probe::fail(problem);
}

} // namespace PreviewBench
