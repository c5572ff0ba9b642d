/*
 * Runs display formats over tables of inputs and compares the texts they give.
 * ValueFormat::compile turns a kind and a format string into an object and reports a bad format
 * through its error argument; apply then takes either a number or a text. QtTest calls a slot
 * ending in _data first and runs the slot of the same name once for each row, so a new case is
 * usually just a new row. The tests share no state, and the rows pin rounding, padding and the
 * inputs that pass through unformatted.
 */
#include <QtTest>

#include "print/engine/ValueFormat.h"

using namespace report;

// Display formats as objects apply them to field texts and to aggregate
// results.
class TestValueFormat : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero padded") << "%2.0f" << 0.0 << " 0";
        QTest::newRow("half away from zero") << "%2.0f" << 120.5 << "121";
        // 2.5 is an exact tie: printf under its usual half-to-even rounding would give 2, while
        // here the tie moves away from zero to 3, and the width of two adds the blank.
        QTest::newRow("half of an even number") << "%2.0f" << 2.5 << " 3";
        QTest::newRow("single digit") << "%2.0f" << 5.49 << " 5";
        QTest::newRow("three digits") << "%2.0f" << 125.0 << "125";
        QTest::newRow("negative half") << "%2.0f" << -0.5 << "-1";
        // -0.4 rounds to zero, where printf would keep the sign and write -0.
        QTest::newRow("no negative zero") << "%2.0f" << -0.4 << " 0";
        // 0.125 is exact in binary, so this is a true tie as well: 0.13, not 0.12.
        QTest::newRow("decimals") << "%.2f" << 0.125 << "0.13";
        QTest::newRow("default two decimals") << "%f" << 2.0 << "2.00";
        QTest::newRow("whole number") << "%d" << 120.5 << "121";
        QTest::newRow("width") << "%5d" << 42.0 << "   42";
        QTest::newRow("left justified") << "%-4d|" << 7.0 << "7   |";
        QTest::newRow("minimum digits") << "%.3d" << 7.0 << "007";
        QTest::newRow("thousands") << "%n" << 1234567.891 << "1,234,567.89";
        QTest::newRow("negative thousands") << "%.0n" << -1234.0 << "-1,234";
        QTest::newRow("text around") << "Avg %2.0f mmHg" << 120.0 << "Avg 120 mmHg";
        QTest::newRow("percent sign") << "%%%.0f" << 5.0 << "%5";
    }

    void numbers()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QString error;
        const ValueFormat compiled = ValueFormat::compile({DisplayFormat::Kind::Numeric, format}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTEST(compiled.apply(value), "expected");
        // Seventeen significant digits carry a double through text and back unchanged, so the text
        // overload must give the same result as the number.
        QTEST(compiled.apply(QString::number(value, 'g', 17)), "expected");
    }

    void numberFormatErrors_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown conversion") << "%q";
        QTest::newRow("two conversions") << "%2.0f%d";
        QTest::newRow("no conversion") << "value";
    }

    void numberFormatErrors()
    {
        QFETCH(QString, format);
        QString error;
        ValueFormat::compile({DisplayFormat::Kind::Numeric, format}, &error);
        QCOMPARE(error, QStringLiteral("数値の表示形式を読めません \"%1\"").arg(format));
    }

    // Texts the format cannot read as its kind show as they stand.
    void fieldTexts_data()
    {
        // The kind travels as an int and is cast back in fieldTexts, so the enum needs no
        // metatype.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        const int date = int(DisplayFormat::Kind::DateTime);
        const int number = int(DisplayFormat::Kind::Numeric);
        const int text = int(DisplayFormat::Kind::Text);
        QTest::newRow("month and day") << date << "mm/dd" << "2024/05/01" << "05/01";
        QTest::newRow("short date text") << date << "mm/dd" << "2024/5/1" << "05/01";
        QTest::newRow("ISO date") << date << "mm/dd" << "2024-12-31" << "12/31";
        QTest::newRow("sample row") << date << "mm/dd" << "記入例" << "記入例";
        QTest::newRow("empty date") << date << "mm/dd" << "" << "";
        QTest::newRow("no such month") << date << "mm/dd" << "2024/13/01" << "2024/13/01";
        QTest::newRow("single letters and text") << date << "yyyy年m月d日" << "2024/05/01" << "2024年5月1日";
        // mm is the month and nn the minutes; 7 gains a zero and the seconds, not asked for, are
        // dropped.
        QTest::newRow("time") << date << "yy/mm/dd hh:nn" << "2024/05/01 7:05:09" << "24/05/01 07:05";
        QTest::newRow("quoted text") << date << "d \"day\"" << "2024/05/09" << "9 day";
        QTest::newRow("number text") << number << "%2.0f" << "7" << " 7";
        QTest::newRow("number with blanks") << number << "%2.0f" << " 72 " << "72";
        QTest::newRow("not a number") << number << "%2.0f" << "記入例" << "記入例";
        QTest::newRow("empty number") << number << "%2.0f" << "" << "";
        QTest::newRow("no format") << text << "" << "59.8" << "59.8";
    }

    void fieldTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, value);
        QString error;
        const ValueFormat compiled = ValueFormat::compile({DisplayFormat::Kind(kind), format}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTEST(compiled.apply(value), "expected");
    }

    void resultWithoutFormat()
    {
        QString error;
        const ValueFormat none = ValueFormat::compile({}, &error);
        // Without a format a number shows just the decimals it has: 120.5 keeps one, 125.0 none.
        QCOMPARE(none.apply(120.5), "120.5");
        QCOMPARE(none.apply(125.0), "125");
    }
};

QTEST_MAIN(TestValueFormat)
#include "tst_valueformat.moc"
