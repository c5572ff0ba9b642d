/*
 * Turns the bytes of one blood pressure indication into a reading, or into a reason why there is
 * none. decode walks the payload once through a PayloadCursor, taking the optional fields the
 * flags byte announces, and only then checks length, values and time. Pressures and pulse pass
 * through sfloat and are rounded to whole numbers, the pressures in mmHg. The outcome stays
 * Malformed until a check settles it otherwise.
 */
#include "monitor/BpMeasurement.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace {

// Bits of the payload's first byte. Each one but UnitKpa announces a field and so sets the length:
// flags 0x16 mean 1 + 6 (pressures) + 7 (time) + 2 (pulse) + 2 (status) = 18 bytes.
enum Flag : quint8 {
    UnitKpa = 0x01,
    TimeStamp = 0x02,
    PulseRate = 0x04,
    UserId = 0x08,
    MeasurementStatus = 0x10,
};

constexpr double MmHgPerKpa = 7.50062;

// Advertised name prefixes of monitors that send pulse and status
// big-endian and a user id without its flag.
struct KnownDeviation
{
    const char *namePrefix;
    BpDeviation deviation;
};
constexpr KnownDeviation KnownDeviations[] = {
    {"BPM-BE", {true, true}},
};

// Reads the payload front to back; a read past its end marks it short.
class PayloadCursor
{
public:
    explicit PayloadCursor(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    quint8 byte()
    {
        // A failed read does not move m_at, and its zero is only a filler: decode must ask isShort
        // before it judges a value.
        if (m_at + 1 > m_bytes.size()) {
            m_short = true;
            return 0;
        }
        return quint8(m_bytes.at(m_at++));
    }
    quint16 word(bool bigEndian = false)
    {
        // Two statements, since the operands of | may be evaluated in either order, which could
        // swap the bytes.
        const quint16 first = byte();
        const quint16 second = byte();
        return bigEndian ? quint16(first << 8 | second) : quint16(second << 8 | first);
    }
    qsizetype left() const { return m_bytes.size() - m_at; }
    bool isShort() const { return m_short; }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_short = false;
};

// Half away from zero, as a person rounds.
int rounded(double value)
{
    return int(std::lround(value));
}

QString rawText(quint16 raw)
{
    return QStringLiteral("0x") + QString::number(raw, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

namespace BpMeasurements {

BpDeviation deviationFor(const QString &advertisedName)
{
    for (const KnownDeviation &known : KnownDeviations) {
        if (advertisedName.startsWith(QLatin1String(known.namePrefix)))
            return known.deviation;
    }
    return {};
}

std::optional<double> sfloat(quint16 raw)
{
    switch (raw) {
    case 0x07FF: // NaN
    case 0x0800: // NRes
    case 0x07FE: // +INF
    case 0x0802: // -INF
    case 0x0801: // reserved
        return std::nullopt;
    default:
        break;
    }
    // Both parts are signed: 0xF0A0 is 160 × 10^-1, not 160 × 10^15.
    int exponent = raw >> 12;
    if (exponent >= 8)
        exponent -= 16;
    int mantissa = raw & 0x0FFF;
    if (mantissa >= 0x0800)
        mantissa -= 0x1000;
    return mantissa * std::pow(10.0, exponent);
}

BpMeasurement decode(QByteArrayView payload, const BpDeviation &deviation)
{
    BpMeasurement out;
    PayloadCursor at(payload);
    const quint8 flags = at.byte();
    // A braced list is evaluated left to right, so the words are read in payload order; the stamp
    // below relies on the same rule.
    const quint16 pressures[] = {at.word(), at.word(), at.word()}; // systolic, diastolic, mean
    struct Stamp
    {
        quint16 year;
        quint8 month, day, hour, minute, second;
    } stamp{};
    out.hasTime = flags & TimeStamp;
    if (out.hasTime)
        stamp = {at.word(), at.byte(), at.byte(), at.byte(), at.byte(), at.byte()};
    quint16 pulse = 0;
    const bool hasPulse = flags & PulseRate;
    if (hasPulse)
        pulse = at.word(deviation.bigEndianPulseAndStatus);
    const qsizetype statusBytes = (flags & MeasurementStatus) ? 2 : 0;
    // Without its flag, a user id shows only as a byte beyond what the status needs: with the
    // status flag set, 3 bytes left mean an id and a status, 2 mean the status alone.
    if ((flags & UserId) || (deviation.userIdWithoutFlag && at.left() > statusBytes))
        out.userId = at.byte();
    if (statusBytes > 0)
        out.status = at.word(deviation.bigEndianPulseAndStatus);
    if (at.isShort()) {
        out.why = QStringLiteral("データが %1 バイトしかありません").arg(payload.size());
        return out;
    }

    const bool kpa = flags & UnitKpa;
    int values[3] = {};
    // The mean is read only to move the cursor past it; a NaN there refuses nothing.
    for (int k = 0; k < 2; ++k) {
        const std::optional<double> v = sfloat(pressures[k]);
        if (!v) {
            out.outcome = BpMeasurement::Outcome::Refused;
            out.why = QStringLiteral("血圧計が値 %1 を送りました (測定できなかった記録)").arg(rawText(pressures[k]));
            return out;
        }
        // 0xF0A0 in kPa is 16.0; times 7.50062 that is 120.01, kept as 120.
        values[k] = rounded(kpa ? *v * MmHgPerKpa : *v);
    }
    if (hasPulse) {
        const std::optional<double> v = sfloat(pulse);
        if (!v) {
            out.outcome = BpMeasurement::Outcome::Refused;
            out.why = QStringLiteral("血圧計が脈拍に値 %1 を送りました (測定できなかった記録)").arg(rawText(pulse));
            return out;
        }
        values[2] = rounded(*v);
    }
    // A zero year, month or day leaves the date unknown: the reading is still kept, with hasTime
    // true and taken invalid.
    if (out.hasTime && stamp.year != 0 && stamp.month != 0 && stamp.day != 0) {
        const QDate date(stamp.year, stamp.month, stamp.day);
        const QTime time(stamp.hour, stamp.minute, stamp.second);
        if (!date.isValid() || !time.isValid()) {
            out.why = QStringLiteral("日時 %1/%2/%3 %4:%5:%6 はありえません")
                          .arg(stamp.year)
                          .arg(stamp.month)
                          .arg(stamp.day)
                          .arg(stamp.hour)
                          .arg(stamp.minute)
                          .arg(stamp.second);
            return out;
        }
        out.reading.taken = QDateTime(date, time);
    }
    out.reading.high = values[0];
    out.reading.low = values[1];
    out.reading.pulse = values[2];
    out.outcome = BpMeasurement::Outcome::Reading;
    return out;
}

} // namespace BpMeasurements
