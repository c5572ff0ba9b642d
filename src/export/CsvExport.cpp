#include "export/CsvExport.h"

#include "core/AppError.h"
#include "core/AtomicFile.h"
#include "core/Notifier.h"
#include "core/PrivateFiles.h"
#include "export/Cp932Writer.h"
#include "store/RowReader.h"
#include "store/Store.h"

#include <QDir>

CsvExport::CsvExport(Store &store, Notifier &notifier)
    : m_store(store),
      m_notifier(notifier)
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
    // with the system's own message. Folders made here are the user's alone.
    {
        const PrivateFiles privateFiles;
        QDir().mkpath(directory());
    }
    const QString sf = filePath();
    m_store.stnm = QStringLiteral("IBPLG");
    m_store.swh = Store::dateOrder();

    // The new export goes to a temporary file beside the old one and
    // replaces it only whole: a full disk or a kill keeps the previous file.
    AtomicFile csv(sf);
    csv.open();
    m_notifier.inform(sf + QStringLiteral("ﾌｧｲﾙに出力します"));

    BusyScope busy(&m_notifier);
    m_store.ucSql(1);
    // Row by row, so the memory stays flat however long the log is.
    RowReader rows(m_store.dm().csq(), m_store.sqw);
    const int icn = rows.columnCount();
    Cp932Writer writer(&csv.device());
    QByteArray st;
    while (rows.next()) {
        st.clear();
        for (int i = 0; i < icn; ++i) {
            if (i > 0)
                st += ',';
            rows.appendText(i, st);
        }
        try {
            writer.writeLine(QString::fromUtf8(st));
        } catch (const AppError &e) {
            // The writer gives the system's reason; the person also needs the file.
            throw AppError(QStringLiteral("%1: 書き込めません\n%2").arg(sf, e.text()));
        }
    }
    csv.commit();

    m_notifier.inform(QStringLiteral("CSVﾌｧｲﾙ書込終了"));
}
