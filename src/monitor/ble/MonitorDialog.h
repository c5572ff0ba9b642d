#pragma once
#include "monitor/ble/BleLimits.h"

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
// step has a time limit and 取消 stops it; the outcome stays shown. Qt
// Bluetooth stays behind this header, so the window that opens the dialog
// compiles without it.
class MonitorDialog : public QDialog
{
    Q_OBJECT
public:
    MonitorDialog(MonitorImport &import, QWidget *parent = nullptr);
    ~MonitorDialog() override;

    // Time limits of the transfer's steps; tests shorten them.
    void setLimits(const BleLimits &limits, int scanMs)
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
    struct Link;
    void found(int row, const QString &text, bool paired);
    void searchEnded();
    void searchFailed();
    void read();
    void readEnded(bool stored, const QString &message);
    void tell(const QString &text);
    bool reading() const;

    MonitorImport &m_import;
    BleLimits m_limits;
    int m_scanMs = 10000;
    // The Bluetooth side: the search, the monitors found, the transport.
    std::unique_ptr<Link> m_link;
    std::unique_ptr<MonitorTransfer> m_transfer;
    QListWidget *m_list;
    QComboBox *m_user;
    QLabel *m_status;
    QPushButton *m_searchButton;
    QPushButton *m_readButton;
    QPushButton *m_cancelButton;
};
