/*
 * Merges the measurements of a blood pressure monitor into the record table, filling empty slots
 * and leaving stored values as they are. importCsv reads the file and passes its readings to
 * importReadings, which plans their slots and writes the plan in one transaction; write cuts the
 * plan into days, and writeDay runs at most one statement for each. Statements are built from the
 * shared Store's record and swh, so swh is set again after success and failure alike. Counts and
 * notes gather in MonitorImportResult, which summary turns into text.
 */
#include "monitor/MonitorImport.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/Notifier.h"
#include "entry/steppers/Clock.h"
#include "monitor/MonitorCsv.h"
#include "store/DayRecord.h"
#include "store/RecordFields.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>

namespace {

using Measure = RecordField::Measure;
// Same order as the incoming array in writeDay, which is matched to it by index.
constexpr Measure SlotMeasures[] = {Measure::Systolic, Measure::Diastolic, Measure::Pulse};

// 0 stands for a pulse that was not sent; as an empty text it compares equal to an empty pulse
// column.
QString pulseText(int pulse)
{
    return pulse == 0 ? QString() : QString::number(pulse);
}

} // namespace

MonitorImport::MonitorImport(Store &store, RecordLoader &loader)
    : m_store(store),
      m_loader(loader)
{
}

MonitorImportResult MonitorImport::importCsv(const QString &path, const QDateTime &now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("%1: %2\n何も取り込んでいません。")
                           .arg(QDir::toNativeSeparators(path), ErrorText::ofText(file.errorString())));
    }
    MonitorCsvContent content;
    try {
        // The whole file is read before the transaction begins, so a bad row never reaches the
        // store.
        content = MonitorCsv::read(file);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("血圧計のCSVﾌｧｲﾙ %1 を読み込めませんでした。何も取り込んでいません。\n")
                           .arg(QDir::toNativeSeparators(path))
                       + e.text());
    }
    MonitorImportResult result = importReadings(content.readings, now);
    result.notes = MonitorCsv::flagNotes(content);
    return result;
}

MonitorImportResult MonitorImport::importReadings(const QList<MonitorReading> &readings, const QDateTime &now)
{
    BusyScope busy(m_store.notifier());
    MonitorImportResult result;
    result.plan = SlotRule::plan(readings, now);
    // writeDay overwrites swh for its statements; this copy puts it back when the import fails.
    const Sql clause = m_store.swh;
    m_store.beginBatch();
    try {
        write(result.plan, result);
        m_store.commitBatch();
    } catch (const AppError &e) {
        m_store.rollbackBatch();
        m_store.swh = clause;
        throw AppError(QStringLiteral("血圧計の記録を取り込めませんでした。何も取り込んでいません。\n") + e.text());
    } catch (...) {
        m_store.rollbackBatch();
        m_store.swh = clause;
        throw;
    }
    // The last statement left swh on its own row or empty, so the list's clause has to return
    // before the reload.
    m_store.swh = m_loader.clause();
    m_loader.reload();
    return result;
}

void MonitorImport::write(const SlotPlan &plan, MonitorImportResult &result)
{
    m_store.stnm = Store::RecordTable;
    m_store.uqTst(1);
    m_days = m_store.firstRowOfEachDay();
    qlonglong next = m_loader.nextNumber();
    auto from = plan.placed.cbegin();
    // Each run of neighbouring placements with the same day becomes one writeDay call: days 1, 1,
    // 2 give two calls. A day split into two runs would still end in one row, since writeDay adds
    // a new row to m_days.
    while (from != plan.placed.cend()) {
        auto to = from;
        while (to != plan.placed.cend() && to->day == from->day)
            ++to;
        writeDay(from->day, from, to, next, result);
        from = to;
    }
}

void MonitorImport::writeDay(const QDate &day, QList<SlotPlacement>::const_iterator from,
                             QList<SlotPlacement>::const_iterator to, qlonglong &next, MonitorImportResult &result)
{
    const QString dateText = Clock::dateText(day);
    const auto held = m_days.constFind(dateText);
    DayRecord record;
    if (held != m_days.cend()) {
        const QStringList texts = m_store.recordTexts(*held);
        if (texts.isEmpty())
            throw AppError(QStringLiteral("%1 の記録が見つかりません").arg(dateText));
        record = DayRecord::fromTexts(texts);
    } else {
        record.number() = QString::number(next);
        record.date() = dateText;
    }

    bool changed = false;
    for (auto p = from; p != to; ++p) {
        const QString incoming[] = {QString::number(p->value.high), QString::number(p->value.low),
                                    pulseText(p->value.pulse)};
        // A slot is filled only when all three of its values are empty, and values are compared as
        // text. With 120/80 and no pulse stored, an incoming 120/80/62 is neither empty nor the
        // same: it counts as kept, and the pulse is not added.
        bool empty = true;
        bool same = true;
        for (size_t m = 0; m < std::size(SlotMeasures); ++m) {
            const QString &stored = record[RecordFields::reading(p->reading, SlotMeasures[m])];
            empty = empty && stored.isEmpty();
            same = same && stored == incoming[m];
        }
        if (empty) {
            for (size_t m = 0; m < std::size(SlotMeasures); ++m)
                record[RecordFields::reading(p->reading, SlotMeasures[m])] = incoming[m];
            ++result.stored;
            changed = true;
        } else if (same) {
            ++result.alike;
        } else {
            ++result.kept;
        }
    }
    if (!changed)
        return;

    m_store.record = record;
    if (held != m_days.cend()) {
        // By the row found, never by its number: two records may share one.
        m_store.swh = Store::rowClause(*held);
        m_store.ucSql(3);
    } else {
        m_store.swh.clear();
        m_store.ucSql(2);
    }
    // An empty sqw means the builder refused the record; the throw also undoes the days already
    // written.
    if (m_store.sqw.isEmpty())
        throw AppError(QStringLiteral("%1: %2").arg(dateText, m_store.rejection()));
    run(dateText);
    // The new row is noted for a later run of the same day. The insert may rehash m_days, so held
    // must not be used after it.
    if (held == m_days.cend()) {
        m_days.insert(dateText, m_store.lastRowId());
        ++next;
    }
}

void MonitorImport::run(const QString &day)
{
    // Each statement writes exactly one record; any other count undoes the
    // whole import.
    if (!m_store.uexSql(1))
        throw AppError(QStringLiteral("%1: %2").arg(day, m_store.lastError()));
}

QString MonitorImport::summary(const QString &title, const MonitorImportResult &result)
{
    const SlotPlan &plan = result.plan;
    QString text = title;
    if (plan.first.isValid())
        text += QStringLiteral("\n測定日: %1 〜 %2").arg(Clock::dateText(plan.first), Clock::dateText(plan.last));
    else
        text += QStringLiteral("\n測定はありませんでした");
    text += QStringLiteral("\n記録した測定: %1\n同じ値で既にあった測定: %2\n別の値が既にあり記録を残した測定: %3")
                .arg(result.stored)
                .arg(result.alike)
                .arg(result.kept);
    // These reasons are listed even when their count is 0, unlike the flag notes below.
    const std::pair<const char16_t *, int> left[] = {
        {u"朝(4:00〜11:59)・夕(17:00〜3:59)以外の時刻", plan.otherTime},
        {u"同じ朝・夕の3回目以降", plan.thirdOrLater},
        {u"ありえない値", plan.implausible},
        {u"現在より後の日時", plan.future},
        {u"同じ測定の重複", plan.repeated},
    };
    text += QStringLiteral("\n記録しなかった測定:");
    for (const auto &[why, count] : left)
        text += QStringLiteral("\n  %1: %2").arg(QString::fromUtf16(why)).arg(count);
    for (const QString &note : result.notes)
        text += QLatin1Char('\n') + note;
    return text;
}
