/*
 * Runs the CSV import behind a button: it asks for a file, hands it to one of two importers and
 * tells the user the counts. A file recognised as a blood-pressure monitor's goes to the monitor
 * import; the rest go to CsvImport, which calls back during its work so that a progress window can
 * be shown and the import cancelled. Both ways end in a single notice.
 */
#include "app/CsvImportAction.h"

#include "core/Notifier.h"
#include "entry/steppers/Clock.h"
#include "export/CsvExport.h"
#include "export/CsvImport.h"
#include "monitor/MonitorCsv.h"
#include "monitor/MonitorImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProgressDialog>
#include <QScopeGuard>

namespace {

QString chooseWithDialog(QWidget *parent, const QString &suggested)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("CSVﾌｧｲﾙ読込"), suggested,
                                        QStringLiteral("CSVﾌｧｲﾙ (*.CSV *.csv)"));
}

// A count with the first dates it names, and a word for the rest.
QString countedDays(int count, const QStringList &first)
{
    // With a count of 5 and two dates given, the text is the 5, then both dates and ほか in
    // brackets; with a count of 2 the ほか is left out.
    QString text = QString::number(count);
    if (first.isEmpty())
        return text;
    text += QStringLiteral(" (") + first.join(QStringLiteral(", "));
    if (count > first.size())
        text += QStringLiteral(" ほか");
    return text + QLatin1Char(')');
}

} // namespace

CsvImportAction::CsvImportAction(QWidget *parent, CsvImport &import, Notifier &notifier)
    : m_parent(parent),
      m_import(import),
      m_notifier(notifier),
      m_chooseFile(chooseWithDialog)
{
}

void CsvImportAction::p01b02BClick()
{
    // The dialog opens at the path the export writes to.
    const QString path = m_chooseFile(m_parent, CsvExport::filePath());
    if (path.isEmpty())
        return;
    // The file dialog is gone and the window drawn again before the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // Without a monitor import set, even a monitor's file goes on to the CSV import below.
    if (m_monitorImport && MonitorCsv::recognises(path)) {
        m_notifier.inform(MonitorImport::summary(QStringLiteral("血圧計のCSVﾌｧｲﾙ読込終了"),
                                                 m_monitorImport->importCsv(path, Clock::now())));
        return;
    }

    QProgressDialog progress(m_parent);
    progress.setWindowTitle(QStringLiteral("CSVﾌｧｲﾙ読込"));
    progress.setCancelButtonText(QStringLiteral("取消"));
    progress.setWindowModality(Qt::WindowModal);
    // An empty range shows a busy bar, as no total is known here.
    progress.setRange(0, 0);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.hide();
    // Escape or closing the window cancels as 取消 does.
    QObject::connect(&progress, &QProgressDialog::rejected, &progress, &QProgressDialog::cancel);
    QElapsedTimer running;
    running.start();
    // The window appears only once the import has run for m_progressDelayMs, so a short one shows
    // none. Events are handled only while it is visible: that lets the click on 取消 arrive, and its
    // modality keeps input from the parent window meanwhile. Returning false asks the import to
    // stop.
    m_import.setProgress([&](qint64 lines, int days) {
        if (!progress.isVisible() && running.elapsed() >= m_progressDelayMs)
            progress.show();
        if (progress.isVisible()) {
            progress.setLabelText(QStringLiteral("読み込んだ行: %1\n取り込んだ日: %2").arg(lines).arg(days));
            QCoreApplication::processEvents();
        }
        return !progress.wasCanceled();
    });
    // The callback refers to the local progress and running, so it must be taken off before they
    // go, also when importFile() throws.
    const auto detach = qScopeGuard([this] { m_import.setProgress({}); });
    const CsvImportResult result = m_import.importFile(path);
    progress.hide();
    m_notifier.inform(summary(result));
}

QString CsvImportAction::summary(const CsvImportResult &result)
{
    // These counts and the sample lines are told even when zero. The text with dates goes in last,
    // so nothing in it can be taken for a marker.
    QString text =
        QStringLiteral("CSVﾌｧｲﾙ読込終了\n追加した日: %1\n同じ内容で既にあった日: %2\n内容が違うため記録を残した日: %3")
            .arg(result.added)
            .arg(result.alike)
            .arg(countedDays(result.differing, result.firstDiffering));
    text += QStringLiteral("\n飛ばした記入例の行: %1").arg(result.samples);
    // What changed on the way in is told only when it happened.
    if (result.cut > 0)
        text +=
            QStringLiteral("\n長すぎる文字を切り詰めて取り込んだ日: %1").arg(countedDays(result.cut, result.firstCut));
    if (result.repeated > 0)
        text += QStringLiteral("\nファイルに2回以上あった日 (最初の行で数えました): %1")
                    .arg(countedDays(result.repeated, result.firstRepeated));
    return text;
}
