#include "export/CsvExport.h"

#include "core/AppError.h"
#include "core/AtomicFile.h"
#include "core/Notifier.h"
#include "core/PrivateFiles.h"
#include "export/Cp932Writer.h"
#include "store/ReadTransaction.h"
#include "store/RecordFields.h"
#include "store/RowReader.h"
#include "store/Store.h"

#include <QDir>
#include <algorithm>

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
    Cp932Writer writer(&csv.device());
    Replaced replaced;
    {
        // The rows of the date order in two selects, the records without a
        // date and then the days through the date index, so that no sort
        // of the whole log takes memory as it grows. One read transaction
        // keeps them one state of the file.
        const QString select = recordSelect();
        ReadTransaction reading(m_store.dm().csq());
        writeRows(Sql(select + Store::undatedRecords()), writer, replaced, sf);
        const Sql days = Store::daysBetween(QString(), QString());
        writeRows(Sql(select + days.text, days.values), writer, replaced, sf);
    }
    csv.commit();

    QString done = QStringLiteral("CSVﾌｧｲﾙ書込終了");
    if (!replaced.isEmpty()) {
        QStringList named;
        for (const auto &[character, day] : std::as_const(replaced))
            named.append(QStringLiteral("%1 (%2 から)").arg(character, day));
        done += QStringLiteral("\nコードページ932にない文字を「?」にして書きました（%1 文字）: %2")
                    .arg(replaced.size())
                    .arg(named.join(QStringLiteral("、")));
    }
    m_notifier.inform(done);
}

// Row by row, so the memory stays flat however long the log is.
void CsvExport::writeRows(const Sql &select, Cp932Writer &writer, Replaced &replaced, const QString &file)
{
    RowReader rows(m_store.dm().csq(), select);
    const int icn = rows.columnCount();
    const int date = dateColumn();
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
            throw AppError(QStringLiteral("%1: 書き込めません\n%2").arg(file, e.text()));
        }
        for (const QString &character : writer.replaced()) {
            const auto seen = std::find_if(replaced.cbegin(), replaced.cend(),
                                           [&character](const auto &entry) { return entry.first == character; });
            if (seen == replaced.cend())
                replaced.append({character, rowDate(st, date)});
        }
    }
}

// Every column of the record table, without a clause; the store's clause
// stays the date order the export follows.
QString CsvExport::recordSelect()
{
    m_store.swh.clear();
    m_store.ucSql(1);
    m_store.swh = Store::dateOrder();
    return m_store.sqw.text;
}

int CsvExport::dateColumn()
{
    const QString name = RecordFields::nth(RecordField::Kind::Date, 0).columnName();
    for (int i = 0; i < m_store.dm().qst.size(); ++i) {
        if (m_store.dm().qst.at(i).name == name)
            return i;
    }
    return -1;
}

QString CsvExport::rowDate(const QByteArray &line, int column)
{
    // The date is written plain, never quoted, and comes before the memo.
    return column < 0 ? QString() : QString::fromUtf8(line.split(',').value(column));
}
