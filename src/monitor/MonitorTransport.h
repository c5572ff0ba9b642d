#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

// The way readings come from a monitor: Bluetooth LE in the program, a
// fake in the tests. It connects, switches on the measurement's
// indications and hands on each value; it says when the values stopped
// for its quiet period (the monitor has sent what it holds) and when the
// connection was lost, a step failed or ran out of time.
class MonitorTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    // Stops every step and disconnects; nothing is said after it.
    virtual void cancel() = 0;

signals:
    void received(const QByteArray &value);
    void quiet();
    void lost(const QString &why);
};
