#include "app/CsvImportAction.h"

#include "core/Notifier.h"
#include "export/CsvExport.h"
#include "export/CsvImport.h"

#include <QFileDialog>

namespace {

QString chooseWithDialog(QWidget *parent, const QString &suggested)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("CSVﾌｧｲﾙ読込"), suggested,
                                        QStringLiteral("CSVﾌｧｲﾙ (*.CSV *.csv)"));
}

} // namespace

CsvImportAction::CsvImportAction(QWidget *parent, CsvImport &import, Notifier &notifier)
    : m_parent(parent), m_import(import), m_notifier(notifier), m_chooseFile(chooseWithDialog)
{
}

void CsvImportAction::p01b02BClick()
{
    const QString path = m_chooseFile(m_parent, CsvExport::filePath());
    if (path.isEmpty())
        return;
    m_notifier.inform(summary(m_import.importFile(path)));
}

QString CsvImportAction::summary(const CsvImportResult &result)
{
    QString text = QStringLiteral("CSVﾌｧｲﾙ読込終了\n追加した日: %1\n同じ内容で既にあった日: %2\n内容が違うため記録を残した日: %3")
                       .arg(result.added)
                       .arg(result.alike)
                       .arg(result.differing);
    if (!result.firstDiffering.isEmpty()) {
        text += QStringLiteral(" (") + result.firstDiffering.join(QStringLiteral(", "));
        if (result.differing > result.firstDiffering.size())
            text += QStringLiteral(" ほか");
        text += QLatin1Char(')');
    }
    text += QStringLiteral("\n飛ばした記入例の行: %1").arg(result.samples);
    return text;
}
