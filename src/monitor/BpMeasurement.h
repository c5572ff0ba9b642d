#pragma once
#include "monitor/MonitorReading.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

// One value of the Blood Pressure Measurement characteristic (0x2A35), as
// a monitor sends it by indication.
struct BpMeasurement
{
    enum class Outcome {
        Reading, // a reading with values a monitor can mean
        Refused, // a value is NaN, NRes, an infinity or reserved: the monitor had no reading
        Malformed, // shorter than its flags announce, or a time that is no time
    };
    // The measurement status bits counted in the message.
    enum Status : quint16 {
        BodyMovement = 0x0001,
        CuffTooLoose = 0x0002,
        IrregularPulse = 0x0004,
        ImproperPosition = 0x0020,
    };

    Outcome outcome = Outcome::Malformed;
    MonitorReading reading; // taken is invalid when the monitor's time is unknown
    bool hasTime = false; // a time stamp was sent, known or not
    std::optional<int> userId;
    quint16 status = 0;
    QString why; // for a reading refused or malformed
};

// Byte orders and fields that some monitors send against the
// characteristic's definition, recognised by the advertised name.
struct BpDeviation
{
    bool bigEndianPulseAndStatus = false;
    bool userIdWithoutFlag = false;
};

namespace BpMeasurements {

// The deviation of a monitor by its advertised name; none for the others.
BpDeviation deviationFor(const QString &advertisedName);

// The value of an SFLOAT (a signed 4-bit exponent, a signed 12-bit
// mantissa); nothing for NaN, NRes, ±INF and the reserved value.
std::optional<double> sfloat(quint16 raw);

BpMeasurement decode(QByteArrayView payload, const BpDeviation &deviation = {});

} // namespace BpMeasurements
