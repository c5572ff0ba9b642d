/*
 * Pins down the messages RecordFields gives for readings and marks it refuses. Both tests work the
 * same way: the check yields an optional message, value_or turns no message into empty text, and
 * the result is compared with the why column. Messages are compared whole, so new wording in
 * RecordFields means new rows here.
 */
#include "store/RecordFields.h"

#include <QTest>

// Which values the record description lets a body have: a reading's pair,
// and the marks.
class TestRecordFields : public QObject
{
    Q_OBJECT
private slots:
    void implausiblePair_data();
    void implausiblePair();
    void implausibleMark_data();
    void implausibleMark();
};

// The reading, 0 to 3, picks the name that opens the message: 朝1回目, 朝2回目, 夕1回目, 夕2回目. The low must
// be under the high with a gap of 10 to 150, both ends allowed: 90 over 80 passes, 89 over 80
// leaves 9 and is refused.
void TestRecordFields::implausiblePair_data()
{
    QTest::addColumn<int>("reading");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<QString>("why"); // empty when the pair can be

    QTest::newRow("usual") << 0 << 128 << 82 << "";
    QTest::newRow("gap of exactly 10") << 1 << 90 << 80 << "";
    QTest::newRow("gap of exactly 150") << 2 << 250 << 100 << "";
    QTest::newRow("low above high") << 0 << 82 << 128 << "朝1回目 低 128 が 高 82 以上です";
    QTest::newRow("low equal to high") << 3 << 100 << 100 << "夕2回目 低 100 が 高 100 以上です";
    QTest::newRow("gap of 9") << 1 << 89 << 80 << "朝2回目 高 89 と 低 80 の差が 10 未満です";
    QTest::newRow("gap of 151") << 2 << 251 << 100 << "夕1回目 高 251 と 低 100 の差が 150 を超えています";
}

void TestRecordFields::implausiblePair()
{
    QFETCH(int, reading);
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(QString, why);
    QCOMPARE(RecordFields::implausiblePair(reading, high, low).value_or(QString()), why);
}

void TestRecordFields::implausibleMark_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");

    QTest::newRow("circle") << "SJ1"
                            << "○"
                            << "";
    QTest::newRow("cross") << "FYY"
                           << "×"
                           << "";
    QTest::newRow("empty") << "SJ3"
                           << ""
                           << "";
    // U+2613 looks like × but is another character, so it is refused. The message names the field
    // by its label, not by FYA.
    QTest::newRow("look-alike the page did not read") << "FYA"
                                                      << "\u2613"
                                                      << "服薬 朝 の値 \u2613 は ○、× か空にしてください";
    QTest::newRow("question mark") << "SJ2"
                                   << "?"
                                   << "息苦しさが悪化した の値 ? は ○、× か空にしてください";
    // The same ? that SJ2 refuses passes here, so the rule depends on the column.
    QTest::newRow("a memo takes any text") << "MEM"
                                           << "?"
                                           << "";
}

void TestRecordFields::implausibleMark()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, why);
    QCOMPARE(RecordFields::implausible(RecordFields::at(column), text).value_or(QString()), why);
}

QTEST_GUILESS_MAIN(TestRecordFields)
#include "tst_recordfields.moc"
