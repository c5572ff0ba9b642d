/*
 * Lets a person search for blood pressure monitors, pick one and read it into the log. search()
 * fills the list from a discovery agent, and read() builds a BleTransport for the chosen row and a
 * MonitorTransfer on top of it. Progress and results come back as signals that end in tell(),
 * which shows the text and sets the buttons from the current state. Row n of the list and entry n
 * of the devices must stay the same monitor, so both are cleared and inserted into together.
 */
#include "monitor/ble/MonitorDialog.h"

#include "monitor/BpMeasurement.h"
#include "monitor/MonitorTransfer.h"
#include "monitor/ble/BleTransport.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QBluetoothUuid BloodPressure(QBluetoothUuid::ServiceClassUuid::BloodPressure);
constexpr int UserCount = 4;

const QString PairingNote =
    QStringLiteral("ペアリングが必要な血圧計は、先にデスクトップのBluetooth設定でペアリングしてください。"
                   "この画面ではペアリングできません。");
const QString NoAdapter = QStringLiteral("Bluetoothアダプターが見つかりません。");
const QString PoweredOff =
    QStringLiteral("Bluetoothがオフになっています。デスクトップのBluetooth設定でオンにしてから、検索してください。");
const QString NoPermission = QStringLiteral(
    "Bluetoothを使う権限がありません。システムの管理者に、Bluetoothを使えるようにしてもらってください。");

} // namespace

// Holds the Bluetooth objects. The transport is owned here while m_transfer only refers to it, so
// the transfer has to go before its transport is replaced.
struct MonitorDialog::Link
{
    QList<QBluetoothDeviceInfo> devices;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> agent;
    std::unique_ptr<BleTransport> transport;
};

MonitorDialog::MonitorDialog(MonitorImport &import, QWidget *parent)
    : QDialog(parent),
      m_import(import),
      m_link(std::make_unique<Link>()),
      m_list(new QListWidget(this)),
      m_user(new QComboBox(this)),
      m_status(new QLabel(this)),
      m_searchButton(new QPushButton(QStringLiteral("検索(&S)"), this)),
      m_readButton(new QPushButton(QStringLiteral("読込(&R)"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(QStringLiteral("機器から読込"));
    m_list->setObjectName(QStringLiteral("monitorList"));
    m_list->setAccessibleName(QStringLiteral("血圧計"));
    m_user->setObjectName(QStringLiteral("monitorUser"));
    // This entry carries no data, which read() takes as no user chosen. The numbered ones carry
    // their number.
    m_user->addItem(QStringLiteral("すべて"));
    for (int k = 1; k <= UserCount; ++k)
        m_user->addItem(QString::number(k), k);
    m_status->setObjectName(QStringLiteral("monitorStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_searchButton->setObjectName(QStringLiteral("monitorSearch"));
    m_readButton->setObjectName(QStringLiteral("monitorRead"));
    m_cancelButton->setObjectName(QStringLiteral("monitorCancel"));
    m_readButton->setEnabled(false);
    auto *note = new QLabel(PairingNote, this);
    note->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("血圧計(&M)"), m_list);
    form->addRow(QStringLiteral("利用者(&U)"), m_user);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_searchButton, m_readButton, m_cancelButton}) {
        // A dialog's buttons are auto-default unless told otherwise, and Enter in the list would
        // then press one as well as activate the item.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    connect(m_searchButton, &QPushButton::clicked, this, &MonitorDialog::search);
    connect(m_readButton, &QPushButton::clicked, this, &MonitorDialog::read);
    connect(m_cancelButton, &QPushButton::clicked, this, &MonitorDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &MonitorDialog::read);
    // Clearing the list moves the current row to -1, which turns the button off; the first monitor
    // found turns it on again.
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_readButton->setEnabled(row >= 0 && !reading()); });
}

MonitorDialog::~MonitorDialog()
{
    // Keeps a finished signal from calling readEnded() while the dialog's members are being taken
    // down.
    if (m_transfer)
        m_transfer->disconnect(this);
}

QString MonitorDialog::statusText() const
{
    return m_status->text();
}

// Blocks a new search during either activity. read() asks only reading(), since it may interrupt a
// search.
bool MonitorDialog::busy() const
{
    return (m_link->agent && m_link->agent->isActive()) || reading();
}

bool MonitorDialog::reading() const
{
    return m_transfer && m_transfer->running();
}

// The buttons follow busy() and reading() as they are at this moment, so callers change the state
// first and tell afterwards.
void MonitorDialog::tell(const QString &text)
{
    m_status->setText(text);
    m_searchButton->setEnabled(!busy());
    // A monitor found can be read while the search goes on.
    m_readButton->setEnabled(!reading() && m_list->currentRow() >= 0);
}

void MonitorDialog::search()
{
    if (busy())
        return;
    // Cleared together, because read() uses the list's row as the index into devices.
    m_list->clear();
    m_link->devices.clear();
    const QBluetoothLocalDevice adapter;
    if (!adapter.isValid()) {
        tell(NoAdapter);
        return;
    }
    if (adapter.hostMode() == QBluetoothLocalDevice::HostPoweredOff) {
        tell(PoweredOff);
        return;
    }
    // Replacing the agent destroys the one from the last search along with its connections, so
    // they are made anew each time.
    m_link->agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>(adapter.address());
    m_link->agent->setLowEnergyDiscoveryTimeout(m_scanMs);
    connect(m_link->agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            [this](const QBluetoothDeviceInfo &device) {
                // Only devices that advertise the blood pressure service are listed; others found
                // by the scan are passed over.
                if (!device.serviceUuids().contains(BloodPressure))
                    return;
                // The agent may report a device more than once, and the address tells whether it
                // is already listed.
                for (const QBluetoothDeviceInfo &known : std::as_const(m_link->devices)) {
                    if (known.address() == device.address())
                        return;
                }
                const bool paired =
                    QBluetoothLocalDevice().pairingStatus(device.address()) != QBluetoothLocalDevice::Unpaired;
                const QString name = device.name().isEmpty() ? device.address().toString() : device.name();
                // Paired monitors first, each group in the order found.
                int row = int(m_link->devices.size());
                // Steps past the paired monitors at the top. With paired A and unpaired B and C
                // listed, a paired D gets row 1, giving A, D, B, C.
                if (paired) {
                    row = 0;
                    while (row < m_list->count() && m_list->item(row)->data(Qt::UserRole).toBool())
                        ++row;
                }
                m_link->devices.insert(row, device);
                found(row, paired ? QStringLiteral("%1 (ペアリング済み)").arg(name) : name, paired);
            });
    connect(m_link->agent.get(), &QBluetoothDeviceDiscoveryAgent::finished, this, &MonitorDialog::searchEnded);
    connect(m_link->agent.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, &MonitorDialog::searchFailed);
    // Started before tell(), so that busy() already holds and the search button is turned off.
    m_link->agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    tell(QStringLiteral("血圧計を探しています… 血圧計を送信の状態にしてください。"));
}

void MonitorDialog::found(int row, const QString &text, bool paired)
{
    auto *item = new QListWidgetItem(text);
    // The flag is what the next insertion reads to find the end of the paired group.
    item->setData(Qt::UserRole, paired);
    m_list->insertItem(row, item);
    // Selects only when nothing is selected, so a paired monitor arriving later at the top does
    // not take over the person's choice.
    if (m_list->currentRow() < 0)
        m_list->setCurrentRow(0);
}

void MonitorDialog::searchEnded()
{
    tell(m_link->devices.isEmpty()
             ? QStringLiteral("血圧計が見つかりませんでした。血圧計を送信の状態にして、もう一度検索してください。")
             : QStringLiteral("血圧計を選んで、読込を押してください。"));
}

void MonitorDialog::searchFailed()
{
    switch (m_link->agent->error()) {
    case QBluetoothDeviceDiscoveryAgent::PoweredOffError:
        tell(PoweredOff);
        break;
    case QBluetoothDeviceDiscoveryAgent::MissingPermissionsError:
        tell(NoPermission);
        break;
    case QBluetoothDeviceDiscoveryAgent::InvalidBluetoothAdapterError:
        tell(NoAdapter);
        break;
    default:
        tell(QStringLiteral("血圧計を探せませんでした (%1)。").arg(m_link->agent->errorString()));
        break;
    }
}

void MonitorDialog::read()
{
    const int row = m_list->currentRow();
    // Checked here as well as through the button, because activating a list item calls this
    // directly.
    if (reading() || row < 0)
        return;
    if (m_link->agent && m_link->agent->isActive())
        m_link->agent->stop();
    // A copy, and its own name rather than the list's text is used for the deviation below, as the
    // text may be an address or carry the paired mark.
    const QBluetoothDeviceInfo device = m_link->devices.at(row);
    std::optional<int> user;
    if (m_user->currentData().isValid())
        user = m_user->currentData().toInt();
    // The old transfer refers to the old transport, so it is destroyed before the next line
    // replaces that transport.
    m_transfer.reset();
    m_link->transport = std::make_unique<BleTransport>(device, m_limits);
    // Connected before the start, because the transport reports its first step from within
    // start().
    connect(m_link->transport.get(), &BleTransport::step, this, &MonitorDialog::tell);
    m_transfer = std::make_unique<MonitorTransfer>(*m_link->transport, m_import,
                                                   BpMeasurements::deviationFor(device.name()), user);
    connect(m_transfer.get(), &MonitorTransfer::finished, this, &MonitorDialog::readEnded);
    m_transfer->start();
    tell(QStringLiteral("血圧計に接続しています…"));
}

// The message already says whether anything was stored, so the flag is not needed. The transfer is
// still emitting here and must not be deleted; read() replaces it next time.
void MonitorDialog::readEnded(bool, const QString &message)
{
    tell(message);
}

// 取消 and Escape stop the step under way; with none, they close.
void MonitorDialog::reject()
{
    if (reading()) {
        // cancel() emits finished before it returns, so readEnded() has shown the outcome by then.
        // The dialog stays open, and another press closes it.
        m_transfer->cancel();
        return;
    }
    if (m_link->agent && m_link->agent->isActive()) {
        m_link->agent->stop();
        // Told here because a stopped agent emits canceled, not finished, and so searchEnded()
        // does not run.
        tell(QStringLiteral("検索を取り消しました。"));
        return;
    }
    QDialog::reject();
}
