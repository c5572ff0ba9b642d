/*
 * Drives a Bluetooth LE connection as a chain of signals: connected, services discovered, details
 * discovered, descriptor written, then values. One single-shot timer is restarted along the way
 * and guards whichever step is under way. m_receiving decides what its timeout means, a failure
 * before the indications are on and the end of the values after that. m_done closes the transport,
 * so that quiet or lost is reported at most once per start(). Neither of them disconnects from the
 * device; that is left to cancel() or the destructor.
 */
#include "monitor/ble/BleTransport.h"

#include <QLowEnergyDescriptor>

namespace {

const QBluetoothUuid BloodPressureService(QBluetoothUuid::ServiceClassUuid::BloodPressure);
const QBluetoothUuid MeasurementCharacteristic(QBluetoothUuid::CharacteristicType::BloodPressureMeasurement);
const QBluetoothUuid ClientConfiguration(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
// The setting is a 16-bit little-endian number, so the bytes 02 00 mean 0x0002, indications, and
// 01 00 mean 0x0001, notifications.
const QByteArray IndicationsOn = QByteArray::fromHex("0200");
const QByteArray NotificationsOn = QByteArray::fromHex("0100");

QString controllerErrorText(QLowEnergyController::Error error)
{
    switch (error) {
    case QLowEnergyController::UnknownRemoteDeviceError:
        return QStringLiteral("血圧計が見つかりません。血圧計を送信の状態にしてから、もう一度検索してください。");
    case QLowEnergyController::AuthorizationError:
        return QStringLiteral("血圧計に接続する許可がありません。血圧計がペアリングを求める場合は、先にデスクトップの"
                              "Bluetooth設定でペアリングしてください。");
    case QLowEnergyController::MissingPermissionsError:
        return QStringLiteral("Bluetoothを使う権限がありません。");
    case QLowEnergyController::InvalidBluetoothAdapterError:
        return QStringLiteral("Bluetoothアダプターが見つからないか、オフになっています。");
    default:
        return QStringLiteral("血圧計に接続できませんでした。");
    }
}

} // namespace

BleTransport::BleTransport(const QBluetoothDeviceInfo &device, Limits limits, QObject *parent)
    : MonitorTransport(parent),
      m_device(device),
      m_limits(limits)
{
    m_timer.setSingleShot(true);
}

BleTransport::~BleTransport()
{
    // Makes stop() return at once if closing the connection still raises a signal, so no lost goes
    // out during destruction.
    m_done = true;
    m_service.reset();
    if (m_controller)
        m_controller->disconnectFromDevice();
}

void BleTransport::start()
{
    m_done = false;
    m_receiving = false;
    m_controller.reset(QLowEnergyController::createCentral(m_device));
    QLowEnergyController *c = m_controller.get();
    connect(c, &QLowEnergyController::connected, this, [this] {
        begin(QStringLiteral("血圧計のサービスを探しています…"), m_limits.stepMs);
        m_controller->discoverServices();
    });
    connect(c, &QLowEnergyController::discoveryFinished, this, &BleTransport::serviceFound);
    connect(c, &QLowEnergyController::errorOccurred, this,
            [this](QLowEnergyController::Error error) { stop(controllerErrorText(error)); });
    connect(c, &QLowEnergyController::disconnected, this,
            [this] { stop(QStringLiteral("血圧計との接続が切れました。")); });
    // The timer outlives a start(), unlike the controller, so without this a second start() would
    // leave two timeout handlers connected.
    disconnect(&m_timer, nullptr, this, nullptr);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // This also covers a monitor that sends nothing within firstValueMs: it ends as quiet with
        // no values, not as a failure.
        if (m_receiving) {
            m_done = true;
            emit quiet();
        } else {
            stop(QStringLiteral("血圧計が時間内に応答しませんでした。"));
        }
    });
    // The timer runs before the connection is attempted, so an attempt that never answers is ended
    // too.
    begin(QStringLiteral("血圧計に接続しています…"), m_limits.stepMs);
    c->connectToDevice();
}

void BleTransport::cancel()
{
    m_done = true;
    m_timer.stop();
    // Both objects are silenced before disconnecting, so the disconnected signal cannot come back
    // as a lost connection. They are not deleted here, because cancel() can be reached from inside
    // one of their own signals, by way of stop() and lost.
    if (m_service)
        m_service->disconnect(this);
    if (m_controller) {
        m_controller->disconnect(this);
        m_controller->disconnectFromDevice();
    }
}

void BleTransport::begin(const QString &text, int ms)
{
    m_timer.start(ms);
    emit step(text);
}

void BleTransport::stop(const QString &why)
{
    if (m_done)
        return;
    // Set before emitting, since the receiver may call cancel() from its handler. An error
    // followed by a disconnection therefore reports only the error.
    m_done = true;
    m_timer.stop();
    emit lost(why);
}

void BleTransport::serviceFound()
{
    if (!m_controller->services().contains(BloodPressureService)) {
        stop(QStringLiteral("この機器は血圧の記録を送れません (血圧サービスがありません)。"));
        return;
    }
    m_service.reset(m_controller->createServiceObject(BloodPressureService));
    if (!m_service) {
        stop(QStringLiteral("血圧計のサービスを開けませんでした。"));
        return;
    }
    connect(m_service.get(), &QLowEnergyService::stateChanged, this, &BleTransport::detailsFound);
    connect(m_service.get(), &QLowEnergyService::characteristicChanged, this, &BleTransport::value);
    connect(m_service.get(), &QLowEnergyService::errorOccurred, this,
            [this] { stop(QStringLiteral("血圧計の記録を受け取る準備ができませんでした。")); });
    connect(m_service.get(), &QLowEnergyService::descriptorWritten, this, [this] {
        m_receiving = true;
        begin(QStringLiteral("血圧計の記録を待っています…"), m_limits.firstValueMs);
    });
    // No new limit is begun here: the stepMs started on connecting covers both the search for
    // services and this reading of details.
    m_service->discoverDetails();
}

void BleTransport::detailsFound(QLowEnergyService::ServiceState state)
{
    // The signal comes for every change of state; the characteristics can be looked up only in
    // this one.
    if (state != QLowEnergyService::RemoteServiceDiscovered)
        return;
    const QLowEnergyCharacteristic measurement = m_service->characteristic(MeasurementCharacteristic);
    const QLowEnergyDescriptor configuration =
        measurement.isValid() ? measurement.descriptor(ClientConfiguration) : QLowEnergyDescriptor();
    // A missing characteristic leaves an empty descriptor, so this one test catches both cases.
    if (!configuration.isValid()) {
        stop(QStringLiteral("血圧計に測定値の項目がありません。"));
        return;
    }
    begin(QStringLiteral("血圧計に送信を求めています…"), m_limits.stepMs);
    // Indications are preferred, and notifications are the fallback for a monitor that does not
    // offer them.
    const bool indicate = measurement.properties() & QLowEnergyCharacteristic::Indicate;
    m_service->writeDescriptor(configuration, indicate ? IndicationsOn : NotificationsOn);
}

void BleTransport::value(const QLowEnergyCharacteristic &characteristic, const QByteArray &bytes)
{
    if (m_done || !m_receiving || characteristic.uuid() != MeasurementCharacteristic)
        return;
    // Each value restarts the quiet period. It is restarted before the signals, so that a receiver
    // that cancels in its handler leaves the timer stopped.
    m_timer.start(m_limits.quietMs);
    emit step(QStringLiteral("血圧計の記録を受け取っています…"));
    emit received(bytes);
}
