"""A home blood-pressure monitor on a mock BlueZ: the bluez5 template of
python-dbusmock with one adapter and one device that offers the Blood
Pressure service, its measurement characteristic and the characteristic's
client configuration descriptor. The values given on the command line (hex)
are pushed once the program has switched the characteristic's
notifications on, never before. Runs on the bus that DBUS_SYSTEM_BUS_ADDRESS
names; prints "ready" when the device is there and "sent" after the values.
"""
import signal
import sys
import time

import dbus
import dbusmock

BASE = '-0000-1000-8000-00805f9b34fb'
SERVICE_UUID = '00001810' + BASE
MEASUREMENT_UUID = '00002a35' + BASE
CONFIGURATION_UUID = '00002902' + BASE
DEVICE = 'org.bluez.Device1'
CHARACTERISTIC = 'org.bluez.GattCharacteristic1'
MOCK = 'org.freedesktop.DBus.Mock'


def main():
    name, values = sys.argv[1], sys.argv[2:]
    server, _ = dbusmock.DBusTestCase.spawn_server_template('bluez5', {}, stdout=sys.stderr, system_bus=True)
    signal.signal(signal.SIGTERM, lambda *_: (server.terminate(), sys.exit(0)))
    bus = dbus.SystemBus()
    root = dbus.Interface(bus.get_object('org.bluez', '/'), 'org.bluez.Mock')
    root.AddAdapter('hci0', 'computer')
    device_path = root.AddDevice('hci0', '11:22:33:44:55:66', name)
    device = bus.get_object('org.bluez', device_path)
    # Connecting resolves the services at once, as BlueZ does for a device
    # whose services it knows.
    for method, state in (('Connect', True), ('Disconnect', False)):
        device.AddMethod(DEVICE, method, '', '',
                         f"self.UpdateProperties('{DEVICE}', {{'Connected': dbus.Boolean({state}, variant_level=1), "
                         f"'ServicesResolved': dbus.Boolean({state}, variant_level=1)}})",
                         dbus_interface=MOCK)

    service_path = device_path + '/service000a'
    characteristic_path = service_path + '/char000b'
    descriptor_path = characteristic_path + '/desc000d'
    manager = bus.get_object('org.bluez', '/')
    manager.AddObject(service_path, 'org.bluez.GattService1', {
        'UUID': SERVICE_UUID,
        'Primary': True,
        'Device': dbus.ObjectPath(device_path),
        'Includes': dbus.Array([], signature='o'),
        'Handle': dbus.UInt16(0x0a),
    }, [], dbus_interface=MOCK)
    manager.AddObject(characteristic_path, CHARACTERISTIC, {
        'UUID': MEASUREMENT_UUID,
        'Service': dbus.ObjectPath(service_path),
        'Value': dbus.Array([], signature='y'),
        'Notifying': False,
        'Flags': dbus.Array(['indicate'], signature='s'),
        'Handle': dbus.UInt16(0x0b),
    }, [
        ('ReadValue', 'a{sv}', 'ay', 'ret = dbus.Array([], signature="y")'),
        ('WriteValue', 'aya{sv}', '', ''),
        ('StartNotify', '', '', f"self.UpdateProperties('{CHARACTERISTIC}', {{'Notifying': dbus.Boolean(True, variant_level=1)}})"),
        ('StopNotify', '', '', f"self.UpdateProperties('{CHARACTERISTIC}', {{'Notifying': dbus.Boolean(False, variant_level=1)}})"),
    ], dbus_interface=MOCK)
    # Qt reads every descriptor while it discovers the service: one that
    # does not answer ReadValue fails the discovery.
    manager.AddObject(descriptor_path, 'org.bluez.GattDescriptor1', {
        'UUID': CONFIGURATION_UUID,
        'Characteristic': dbus.ObjectPath(characteristic_path),
        'Value': dbus.Array([dbus.Byte(0), dbus.Byte(0)], signature='y'),
        'Flags': dbus.Array(['read', 'write'], signature='s'),
        'Handle': dbus.UInt16(0x0d),
    }, [
        ('ReadValue', 'a{sv}', 'ay', 'ret = dbus.Array([dbus.Byte(0), dbus.Byte(0)], signature="y")'),
        ('WriteValue', 'aya{sv}', '', ''),
    ], dbus_interface=MOCK)
    device.UpdateProperties(DEVICE, {'UUIDs': dbus.Array([SERVICE_UUID], signature='s', variant_level=1)},
                            dbus_interface=MOCK)
    print('ready', flush=True)

    characteristic = bus.get_object('org.bluez', characteristic_path)
    while not characteristic.Get(CHARACTERISTIC, 'Notifying', dbus_interface=dbus.PROPERTIES_IFACE):
        time.sleep(0.05)
    for value in values:
        characteristic.UpdateProperties(CHARACTERISTIC, {
            'Value': dbus.Array([dbus.Byte(b) for b in bytes.fromhex(value)], signature='y', variant_level=1)
        }, dbus_interface=MOCK)
        time.sleep(0.05)
    print('sent', flush=True)
    sys.stdin.read()
    server.terminate()


main()
