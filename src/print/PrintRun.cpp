#include "print/PrintRun.h"

#include "core/AppError.h"
#include "core/Notifier.h"
#include "print/PreviewRun.h"
#include "print/engine/BuiltinTemplate.h"
#include "print/engine/Dataset.h"
#include "print/engine/PageSource.h"
#include "print/engine/TemplateReader.h"

namespace {

const QString TemplateFile = QStringLiteral("bppr.fr3");
// The name under which templates refer to the record list.
const QString DatasetName = QStringLiteral("frxDBDataset1");

} // namespace

PrintRun::PrintRun(QWidget *parent, Notifier &notifier)
    : m_parent(parent), m_notifier(notifier)
{
}

PrintRun::~PrintRun() = default;

void PrintRun::run(const report::Dataset &rows)
{
    // The last run's pages go before this one builds its own.
    m_source.reset();
    {
        BusyScope busy(&m_notifier);
        m_source = std::make_unique<report::BuildingSource>(loadDefinition(),
                                                            QHash<QString, const report::Dataset *>{{DatasetName, &rows}});
    }
    PreviewRun(m_parent, m_notifier).run(*m_source, QStringLiteral("血圧記録"));
}

const report::PreparedReport &PrintRun::lastReport() const
{
    static const report::PreparedReport none;
    return m_source ? m_source->report() : none;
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
