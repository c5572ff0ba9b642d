#pragma once
#include "monitor/ble/BleTransport.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QDialog>
#include <memory>

class MonitorImport;
class MonitorTransfer;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// 機器から読込: lists the monitors that offer the Blood Pressure service,
// paired ones first, reads the one chosen and stores its readings. Every
// step has a time limit and 取消 stops it; the outcome stays shown.
class MonitorDialog : public QDialog
{
    Q_OBJECT
public:
    MonitorDialog(MonitorImport &import, QWidget *parent = nullptr);
    ~MonitorDialog() override;

    // Time limits of the transfer's steps; tests shorten them.
    void setLimits(const BleTransport::Limits &limits, int scanMs)
    {
        m_limits = limits;
        m_scanMs = scanMs;
    }
    // Starts the search when the adapter can search, else tells why not.
    void search();
    QString statusText() const;
    bool busy() const;

    void reject() override;

private:
    void found(const QBluetoothDeviceInfo &device);
    void searchEnded();
    void searchFailed(QBluetoothDeviceDiscoveryAgent::Error error);
    void read();
    void readEnded(bool stored, const QString &message);
    void tell(const QString &text);
    bool reading() const;

    MonitorImport &m_import;
    BleTransport::Limits m_limits;
    int m_scanMs = 10000;
    QList<QBluetoothDeviceInfo> m_devices;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> m_agent;
    std::unique_ptr<BleTransport> m_transport;
    std::unique_ptr<MonitorTransfer> m_transfer;
    QListWidget *m_list;
    QComboBox *m_user;
    QLabel *m_status;
    QPushButton *m_searchButton;
    QPushButton *m_readButton;
    QPushButton *m_cancelButton;
};
