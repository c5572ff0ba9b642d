#include "export/CsvExport.h"

#include "core/AppError.h"
#include "export/Cp932Writer.h"
#include "core/Notifier.h"
#include "store/RowReader.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>

CsvExport::CsvExport(Store &store, Notifier &notifier)
    : m_store(store), m_notifier(notifier)
{
}

void CsvExport::uqpb1(int id)
{
    if (id == 1)
        exportRecords();
}

QString CsvExport::directory()
{
    const QChar separator = QDir::separator();
    return QDir::toNativeSeparators(QDir::currentPath()) + separator + QStringLiteral("血圧") + separator
        + QStringLiteral("CSV") + separator;
}

QString CsvExport::filePath()
{
    return directory() + QStringLiteral("血圧.CSV");
}

void CsvExport::exportRecords()
{
    // Not checked here: a directory that cannot be made fails the open below
    // with the system's own message.
    QDir().mkpath(directory());
    const QString sf = filePath();
    m_store.stnm = QStringLiteral("IBPLG");
    m_store.swh = QStringLiteral(" order by CNT ");

    QFile csv(sf);
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("%1: %2").arg(sf, csv.errorString()));
    m_notifier.inform(sf + QStringLiteral("ﾌｧｲﾙに出力します"));

    BusyScope busy(&m_notifier);
    m_store.ucSql(1);
    // Row by row, so the memory stays flat however long the log is.
    RowReader rows(m_store.dm().csq(), m_store.sqw);
    const int icn = rows.columnCount();
    Cp932Writer writer(&csv);
    QByteArray st;
    while (rows.next()) {
        st.clear();
        for (int i = 0; i < icn; ++i) {
            if (i > 0)
                st += ',';
            rows.appendText(i, st);
        }
        writer.writeLine(QString::fromUtf8(st));
    }
    if (!csv.flush())
        throw AppError(QStringLiteral("%1: %2").arg(sf, csv.errorString()));
    csv.close();
    if (csv.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("%1: %2").arg(sf, csv.errorString()));

    m_notifier.inform(QStringLiteral("CSVﾌｧｲﾙ書込終了"));
}
