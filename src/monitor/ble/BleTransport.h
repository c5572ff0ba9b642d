#pragma once
#include "monitor/MonitorTransport.h"
#include "monitor/ble/BleLimits.h"

#include <QBluetoothDeviceInfo>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>
#include <memory>

// A monitor over Bluetooth LE: connects, finds the Blood Pressure service
// (0x1810), switches on the indications of its measurement (0x2A35) and
// hands on each value. Every step has a time limit; the values end when
// none came for the quiet period.
class BleTransport : public MonitorTransport
{
    Q_OBJECT
public:
    using Limits = BleLimits;

    explicit BleTransport(const QBluetoothDeviceInfo &device, Limits limits, QObject *parent = nullptr);
    ~BleTransport() override;

    void start() override;
    void cancel() override;

signals:
    // The step under way, for the person.
    void step(const QString &text);

private:
    void begin(const QString &text, int ms);
    void stop(const QString &why);
    void serviceFound();
    void detailsFound(QLowEnergyService::ServiceState state);
    void value(const QLowEnergyCharacteristic &characteristic, const QByteArray &bytes);

    QBluetoothDeviceInfo m_device;
    Limits m_limits;
    std::unique_ptr<QLowEnergyController> m_controller;
    std::unique_ptr<QLowEnergyService> m_service;
    QTimer m_timer;
    bool m_receiving = false;
    bool m_done = false;
};
