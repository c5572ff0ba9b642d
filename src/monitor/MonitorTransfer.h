#pragma once
#include "monitor/BpMeasurement.h"
#include "monitor/MonitorImport.h"

#include <QObject>
#include <array>
#include <optional>

class MonitorTransport;

// A transfer from a monitor into the log: collects the values the
// transport hands on and, once the monitor has sent them all, stores the
// readings by the slot rule. A transfer cut off in the middle stores
// nothing, since the readings missing would leave slots to later ones.
class MonitorTransfer : public QObject
{
    Q_OBJECT
public:
    // A monitor clock further than this from the computer's is told.
    static constexpr qint64 ClockToleranceSeconds = 5 * 3600;

    MonitorTransfer(MonitorTransport &transport, MonitorImport &import, const BpDeviation &deviation,
                    std::optional<int> user, QObject *parent = nullptr);

    void start();
    void cancel();
    bool running() const { return m_running; }
    int receivedCount() const { return m_received; }

signals:
    // Once, at the end: whether anything reached the log, and what to tell.
    void finished(bool stored, const QString &message);

private:
    void take(const QByteArray &value);
    void end();
    void fail(const QString &why);
    QStringList notes() const;

    MonitorTransport &m_transport;
    MonitorImport &m_import;
    BpDeviation m_deviation;
    std::optional<int> m_user;
    bool m_running = false;
    int m_received = 0;
    QList<MonitorReading> m_readings;
    int m_refused = 0;
    int m_malformed = 0;
    int m_otherUser = 0;
    int m_unknownTime = 0;
    std::array<int, 4> m_status{};
    qint64 m_clockAhead = 0; // seconds the monitor's newest time is past its arrival
};
