/*
 * Collects a monitor's values in memory and hands them to the import in one go when the transport
 * falls quiet. take() decodes each value and either counts it as left out or appends its reading.
 * The three ways out, cancel(), end() and fail(), check m_running, clear it, stop the transport
 * and only then emit finished, so whichever comes first decides the result. start() resets neither
 * the counts nor the readings, so each transfer needs a new object.
 */
#include "monitor/MonitorTransfer.h"

#include "core/AppError.h"
#include "entry/steppers/Clock.h"
#include "monitor/MonitorTransport.h"

namespace {

struct StatusNote
{
    quint16 bit;
    const char16_t *note;
};
// The position in this table is also the index into m_status, so the two must keep the same
// length.
constexpr StatusNote StatusNotes[] = {
    {BpMeasurement::BodyMovement, u"体動が検出された測定"},
    {BpMeasurement::CuffTooLoose, u"腕帯の巻き方がゆるかった測定"},
    {BpMeasurement::IrregularPulse, u"不規則脈波が検出された測定"},
    {BpMeasurement::ImproperPosition, u"測定姿勢が正しくなかった測定"},
};

constexpr qint64 SecondsPerHour = 3600;

} // namespace

MonitorTransfer::MonitorTransfer(MonitorTransport &transport, MonitorImport &import, const BpDeviation &deviation,
                                 std::optional<int> user, QObject *parent)
    : QObject(parent),
      m_transport(transport),
      m_import(import),
      m_deviation(deviation),
      m_user(user)
{
    connect(&m_transport, &MonitorTransport::received, this, &MonitorTransfer::take);
    connect(&m_transport, &MonitorTransport::quiet, this, &MonitorTransfer::end);
    connect(&m_transport, &MonitorTransport::lost, this, &MonitorTransfer::fail);
}

void MonitorTransfer::start()
{
    // Set before the transport starts, because a step it reports while starting leads the dialog
    // to ask running().
    m_running = true;
    m_transport.start();
}

void MonitorTransfer::cancel()
{
    if (!m_running)
        return;
    m_running = false;
    m_transport.cancel();
    emit finished(false, QStringLiteral("取り消しました。何も記録していません。"));
}

void MonitorTransfer::take(const QByteArray &value)
{
    if (!m_running)
        return;
    ++m_received;
    const QDateTime arrival = Clock::now();
    const BpMeasurement m = BpMeasurements::decode(value, m_deviation);
    if (m.outcome == BpMeasurement::Outcome::Malformed) {
        ++m_malformed;
        return;
    }
    if (m.outcome == BpMeasurement::Outcome::Refused) {
        ++m_refused;
        return;
    }
    // Skipped only when both users are known and differ: a value without a user id is kept even if
    // a user was chosen.
    if (m_user && m.userId && *m.userId != *m_user) {
        ++m_otherUser;
        return;
    }
    for (size_t k = 0; k < std::size(StatusNotes); ++k) {
        if (m.status & StatusNotes[k].bit)
            ++m_status[k];
    }
    MonitorReading reading = m.reading;
    if (!reading.taken.isValid()) {
        ++m_unknownTime;
        reading.taken = arrival;
    } else {
        // An earlier monitor time gives a negative difference, so the maximum stays at 0 unless
        // some reading lies ahead of its arrival.
        m_clockAhead = qMax(m_clockAhead, arrival.secsTo(reading.taken));
    }
    m_readings.append(reading);
}

void MonitorTransfer::end()
{
    if (!m_running)
        return;
    m_running = false;
    m_transport.cancel();
    try {
        MonitorImportResult result = m_import.importReadings(m_readings, Clock::now());
        // Added after the import, whose result describes only the readings that got as far as
        // m_readings.
        result.notes = notes();
        emit finished(true, MonitorImport::summary(QStringLiteral("血圧計から読込終了"), result));
    } catch (const AppError &e) {
        emit finished(false, e.text());
    }
}

void MonitorTransfer::fail(const QString &why)
{
    if (!m_running)
        return;
    m_running = false;
    m_transport.cancel();
    const QString received =
        m_received > 0 ? QStringLiteral("途中までに %1 件受け取りましたが、").arg(m_received) : QString();
    emit finished(false, QStringLiteral("%1\n%2何も記録していません。もう一度読み込んでください。").arg(why, received));
}

QStringList MonitorTransfer::notes() const
{
    QStringList out;
    const std::pair<const char16_t *, int> counts[] = {
        {u"ほかの利用者の測定 (飛ばしました)", m_otherUser},
        {u"血圧計が測定できなかった記録 (飛ばしました)", m_refused},
        {u"読めないデータ (飛ばしました)", m_malformed},
        {u"日時のない測定 (受け取った時刻で記録しました)", m_unknownTime},
    };
    for (const auto &[what, count] : counts) {
        if (count > 0)
            out << QStringLiteral("%1: %2").arg(QString::fromUtf16(what)).arg(count);
    }
    for (size_t k = 0; k < std::size(StatusNotes); ++k) {
        if (m_status[k] > 0)
            out << QStringLiteral("%1: %2").arg(QString::fromUtf16(StatusNotes[k].note)).arg(m_status[k]);
    }
    if (m_clockAhead > ClockToleranceSeconds) {
        // Adding half an hour rounds to the nearest hour: 9 h 40 min is 34800 s, plus 1800 is
        // 36600, and divided by 3600 gives 10.
        out << QStringLiteral("血圧計の時計がパソコンより約 %1 時間進んでいます。血圧計の時計を合わせてください。")
                   .arg((m_clockAhead + SecondsPerHour / 2) / SecondsPerHour);
    }
    return out;
}
