/*
 * Decodes payloads and writes the outcome as one line of text, so a single column can expect a
 * reading, a refusal or a malformed value. Qt Test runs decode() and deviationByName() once for
 * each row of the matching _data function. The name column picks the deviation through
 * deviationFor(), so one table covers the standard layout and a monitor that departs from it. The
 * second table checks that choice by name on its own.
 */
#include "ReadingText.h"
#include "monitor/BpMeasurement.h"

#include <QTest>

// The Blood Pressure Measurement value as monitors send it, from recorded
// payloads.
class TestBpMeasurement : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void deviationByName_data();
    void deviationByName();
};

// A payload is a flags byte, the high, low and mean pressure, then the optional fields in the
// order time, pulse, user id, status. Flag bit 0 selects kPa; bits 1 to 4 announce the optional
// fields in that order. Pressures and pulse take two bytes, low byte first: a signed exponent of
// ten in the top 4 bits, a signed mantissa in the lower 12.
void TestBpMeasurement::decode_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("name");
    // "reading <time> <values> <user or -> <status>", "refused" or "malformed";
    // no time is "?".
    QTest::addColumn<QString>("expected");

    // The year is low byte first, EA07 for 0x07EA = 2026; month 0C, day 09, hour 06, minute 0F and
    // second 00 take one byte each.
    const QByteArray time = "EA070C09060F00"; // 2026/12/09 06:15:00
    // Flags 06 announce time and pulse: 7800 is 0x0078 = 120, 5000 is 80 and 4600 is 70. The mean,
    // 5D00 = 93, is in the payload but not in the expected text.
    QTest::newRow("mmHg, time, pulse") << QByteArray::fromHex("06"
                                                              "7800"
                                                              "5000"
                                                              "5D00"
                                                              + time + "4600")
                                       << ""
                                       << "reading 2026/12/09 06:15 120/80/70 - 0";
    // Flags 1E announce all four optional fields, so each must be read at its own offset: one
    // field of the wrong length would shift those after it.
    QTest::newRow("all fields") << QByteArray::fromHex("1E"
                                                       "8A00"
                                                       "5800"
                                                       "6600"
                                                       + time
                                                       + "4600"
                                                         "01"
                                                         "0000")
                                << ""
                                << "reading 2026/12/09 06:15 138/88/70 1 0";
    // FF07 is 0x07FF, the code for NaN. The payload has its full length and a valid time, so it is
    // refused and not malformed.
    QTest::newRow("Err: NaN in every field") << QByteArray::fromHex("1E"
                                                                    "FF07"
                                                                    "FF07"
                                                                    "FF07"
                                                                    + time
                                                                    + "FF07"
                                                                      "01"
                                                                      "0000")
                                             << ""
                                             << "refused";
    // 0008 is 0x0800, one of the five codes 0x07FE to 0x0802 that stand for no number. Taken as
    // plain mantissas they would pass as pressures, 0x07FE as 2046 and 0x0800 as -2048.
    QTest::newRow("NRes") << QByteArray::fromHex("00"
                                                 "0008"
                                                 "5000"
                                                 "0000")
                          << ""
                          << "refused";
    QTest::newRow("+INF") << QByteArray::fromHex("00"
                                                 "FE07"
                                                 "5000"
                                                 "0000")
                          << ""
                          << "refused";
    // The special code is in the low pressure here, after a valid 120, so checking the high one
    // alone would not refuse it.
    QTest::newRow("-INF") << QByteArray::fromHex("00"
                                                 "7800"
                                                 "0208"
                                                 "0000")
                          << ""
                          << "refused";
    QTest::newRow("reserved") << QByteArray::fromHex("00"
                                                     "0108"
                                                     "5000"
                                                     "0000")
                              << ""
                              << "refused";
    // Both pressures are valid, 120/80, and still the NaN pulse refuses the reading, whereas a
    // pulse not announced by the flags gives 0.
    QTest::newRow("NaN pulse") << QByteArray::fromHex("04"
                                                      "7800"
                                                      "5000"
                                                      "0000"
                                                      "FF07")
                               << ""
                               << "refused";
    // A0F0 is 0xF0A0: exponent F is -1 and mantissa 0x0A0 is 160, so 16.0 kPa, which at about 7.5
    // mmHg per kPa is 120. 6BF0 is 10.7 kPa, about 80.3, rounded to 80.
    QTest::newRow("kPa with a negative exponent: 16.0 and 10.7") << QByteArray::fromHex("01"
                                                                                        "A0F0"
                                                                                        "6BF0"
                                                                                        "0000")
                                                                 << ""
                                                                 << "reading ? 120/80/0 - 0";
    // 0C10 is 0x100C: exponent 1 and mantissa 0x00C = 12, so 120.
    QTest::newRow("a positive exponent: 12 × 10") << QByteArray::fromHex("00"
                                                                         "0C10"
                                                                         "5000"
                                                                         "0000")
                                                  << ""
                                                  << "reading ? 120/80/0 - 0";
    // B5F4 is 0xF4B5: exponent -1 and mantissa 0x4B5 = 1205, so 120.5, expected as 121 where
    // rounding half to even would give 120. 20F3 is 800 tenths, 80.0.
    QTest::newRow("a tenth rounds half away from zero: 120.5") << QByteArray::fromHex("00"
                                                                                      "B5F4"
                                                                                      "20F3"
                                                                                      "0000")
                                                               << ""
                                                               << "reading ? 121/80/0 - 0";
    // A year of 0 stands for an unknown one, so the values are kept and the time is left out,
    // although month, day and hour are filled in.
    QTest::newRow("year 0") << QByteArray::fromHex("02"
                                                   "7800"
                                                   "5000"
                                                   "0000"
                                                   "0000"
                                                   "0C09060F00")
                            << ""
                            << "reading ? 120/80/0 - 0";
    // 0C00 is month 12, day 0: one unknown part is enough to leave out the whole time.
    QTest::newRow("day 0") << QByteArray::fromHex("02"
                                                  "7800"
                                                  "5000"
                                                  "0000"
                                                  "EA07"
                                                  "0C00060F00")
                           << ""
                           << "reading ? 120/80/0 - 0";
    // 0D is month 13, which is out of range and not unknown, so the whole value is rejected, its
    // valid pressures included.
    QTest::newRow("month 13") << QByteArray::fromHex("02"
                                                     "7800"
                                                     "5000"
                                                     "0000"
                                                     "EA07"
                                                     "0D09060F00")
                              << ""
                              << "malformed";
    // The flags announce a pulse but only one of its two bytes is there, so the length has to be
    // checked before the field is read.
    QTest::newRow("shorter than its flags") << QByteArray::fromHex("06"
                                                                   "7800"
                                                                   "5000"
                                                                   "5D00"
                                                                   + time + "46")
                                            << ""
                                            << "malformed";
    // Flags 10 announce a status, but the payload ends after the mean.
    QTest::newRow("status without its bytes") << QByteArray::fromHex("10"
                                                                     "7800"
                                                                     "5000"
                                                                     "0000")
                                              << ""
                                              << "malformed";
    QTest::newRow("empty") << QByteArray() << ""
                           << "malformed";
    // With flag bit 3 alone the user id follows the mean directly, with no time or pulse between.
    QTest::newRow("user id") << QByteArray::fromHex("08"
                                                    "7800"
                                                    "5000"
                                                    "0000"
                                                    "02")
                             << ""
                             << "reading ? 120/80/0 2 0";
    // The status is reported with the reading and does not refuse it. The bits are written as
    // payload bytes, low byte first, so 2000 is 0x0020.
    for (const auto &[bit, name] : {std::pair{"0100", "body movement"}, std::pair{"0200", "cuff too loose"},
                                    std::pair{"0400", "irregular pulse"}, std::pair{"2000", "improper position"}}) {
        const QByteArray status = QByteArray::fromHex(bit);
        // The shift binds tighter than the "or", so only the second byte is moved up: 20 and 00
        // give 32 in the expected text.
        QTest::newRow(name)
            << QByteArray::fromHex("10"
                                   "7800"
                                   "5000"
                                   "0000")
                + status
            << "" << QStringLiteral("reading ? 120/80/0 - %1").arg(quint8(status.at(0)) | quint8(status.at(1)) << 8);
    }
    // Flags 16 leave bit 3 unset, yet the byte 02 after the pulse is the user id. Pulse 0046 and
    // status 0004 are high byte first, 70 and 4, while the pressures and the year stay low byte
    // first.
    QTest::newRow("big-endian pulse and status, a user id without its flag")
        << QByteArray::fromHex("16"
                               "7800"
                               "5000"
                               "0000"
                               + time
                               + "0046"
                                 "02"
                                 "0004")
        << "BPM-BE 2"
        << "reading 2026/12/09 06:15 120/80/70 2 4";
}

void TestBpMeasurement::decode()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    // Rows with an empty name get no deviation, as deviationByName() checks, and so test the
    // standard layout.
    const BpMeasurement m = BpMeasurements::decode(payload, BpMeasurements::deviationFor(name));
    QString got;
    switch (m.outcome) {
    case BpMeasurement::Outcome::Refused:
        got = QStringLiteral("refused");
        // The compared text holds no reason, so that one is given is checked here; its wording is
        // left open.
        QVERIFY(!m.why.isEmpty());
        break;
    case BpMeasurement::Outcome::Malformed:
        got = QStringLiteral("malformed");
        QVERIFY(!m.why.isEmpty());
        break;
    case BpMeasurement::Outcome::Reading: {
        MonitorReading r = m.reading;
        const bool known = r.taken.isValid();
        QString text = ReadingText::of(r);
        // An invalid time is written as an empty string with the space after it kept, so "
        // 120/80/0" becomes "? 120/80/0".
        if (!known)
            text = QStringLiteral("?") + text;
        // The two-argument arg() fills %1 and %2 in one step and leaves %3 for the status, written
        // in decimal.
        got = QStringLiteral("reading %1 %2 %3")
                  .arg(text, m.userId ? QString::number(*m.userId) : QStringLiteral("-"))
                  .arg(m.status);
        break;
    }
    }
    QCOMPARE(got, expected);
}

void TestBpMeasurement::deviationByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("deviates");
    QTest::newRow("listed") << "BPM-BE 2" << true;
    QTest::newRow("another") << "BP Monitor" << false;
    QTest::newRow("none") << "" << false;
}

void TestBpMeasurement::deviationByName()
{
    QFETCH(QString, name);
    QFETCH(bool, deviates);
    const BpDeviation d = BpMeasurements::deviationFor(name);
    // One expected value serves both members: the listed name turns both deviations on, another
    // name or none leaves both off.
    QCOMPARE(d.bigEndianPulseAndStatus, deviates);
    QCOMPARE(d.userIdWithoutFlag, deviates);
}

QTEST_GUILESS_MAIN(TestBpMeasurement)
#include "tst_bpmeasurement.moc"
