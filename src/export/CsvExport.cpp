#include "CsvExport.h"

#include "AppError.h"
#include "Cp932Writer.h"
#include "Notifier.h"
#include "Store.h"
#include "ValueText.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

CsvExport::CsvExport(Store &store, Notifier &notifier)
    : m_store(store), m_notifier(notifier)
{
}

void CsvExport::uqpb1(int id)
{
    if (id == 1)
        exportRecords();
}

void CsvExport::exportRecords()
{
    const QChar separator = QDir::separator();
    QString sf = QDir::toNativeSeparators(QDir::currentPath()) + separator + QStringLiteral("血圧") + separator
        + QStringLiteral("CSV") + separator;
    // Not checked here: a directory that cannot be made fails the open below
    // with the system's own message.
    QDir().mkpath(sf);
    sf += QStringLiteral("血圧.CSV");
    m_store.stnm = QStringLiteral("IBPLG");
    m_store.swh = QStringLiteral(" order by CNT ");

    QFile csv(sf);
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("%1: %2").arg(sf, csv.errorString()));
    m_notifier.inform(sf + QStringLiteral("ﾌｧｲﾙに出力します"));

    BusyScope busy(&m_notifier);
    m_store.ucSql(1);
    Tdm &dm = m_store.dm();
    // Row by row, so the memory stays flat however long the log is.
    dm.qw.setForwardOnly(true);
    dm.open(dm.qw, m_store.sqw);
    const int icn = int(dm.qst.size());
    Cp932Writer writer(&csv);
    QString st;
    while (dm.qw.next()) {
        st = valueText(dm.qw.value(0));
        for (int i = 1; i < icn; ++i) {
            st += QLatin1Char(',');
            st += valueText(dm.qw.value(i));
        }
        writer.writeLine(st);
    }
    const bool readFailed = dm.qw.lastError().isValid();
    const QString readError = dm.qw.lastError().text();
    dm.qw.finish();
    if (readFailed)
        throw AppError(readError);
    if (!csv.flush())
        throw AppError(QStringLiteral("%1: %2").arg(sf, csv.errorString()));
    csv.close();
    if (csv.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("%1: %2").arg(sf, csv.errorString()));

    m_notifier.inform(QStringLiteral("CSVﾌｧｲﾙ書込終了"));
}
