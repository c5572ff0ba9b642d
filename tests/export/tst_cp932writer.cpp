/*
 * Writes text through Cp932Writer and compares the bytes that reach the device with code page 932,
 * each line ended by CR LF and each character outside the page replaced by one question mark. The
 * table rows use a fresh writer each, while two further tests send several lines through one
 * writer to check what it carries from line to line. The last test gives it devices that can't be
 * written and expects an AppError that ends with the device's own error text.
 */
#include "TempWorkDir.h"
#include "core/AppError.h"
#include "export/Cp932Writer.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestCp932Writer : public QObject
{
    Q_OBJECT

private slots:
    void line_data();
    void line();
    void linesShareTheConverter();
    void longLine();
    void writeFailure_data();
    void writeFailure();
};

void TestCp932Writer::line_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("ascii") << "1,2024/05/10,140,80,,59.8" << QByteArray("1,2024/05/10,140,80,,59.8");
    // A hex escape in a literal runs on through every hex digit after it, so a byte followed by a
    // digit or a letter from a to f needs the literal split in two.
    QTest::newRow("sample memo") << "記入例" << QByteArray("\x8B\x4C\x93\xFC\x97\xE1");
    QTest::newRow("circle") << "\u25CB" << QByteArray("\x81\x9B");
    QTest::newRow("cross") << "\u00D7" << QByteArray("\x81\x7E");
    // One byte for each character, unlike the two-byte kanji above.
    QTest::newRow("half-width kana") << "ﾌｧｲﾙ" << QByteArray("\xCC\xA7\xB2\xD9");
    // Where code page 932 is not plain Shift_JIS: glibc's SHIFT_JIS has no
    // code for the first five (the full-width tilde and minus, ①, ㈱ and
    // U+2225), and Qt's Shift_JIS encoder none for the wave dash and the
    // minus sign (U+301C, U+2212), which 932 writes as its tilde and minus.
    QTest::newRow("full-width tilde and minus, ①, ㈱, parallel, wave dash, minus sign")
        << "～－①㈱∥〜−" << QByteArray("\x81\x60\x81\x7C\x87\x40\x87\x8A\x81\x61\x81\x60\x81\x7C");
    QTest::newRow("outside the code page") << "\u0109" << QByteArray("?");
    QTest::newRow("emoji") << "😀" << QByteArray("?");
    // The emoji is two UTF-16 units but must give one question mark, not two.
    QTest::newRow("emoji between") << "a😀b" << QByteArray("a?b");
    QTest::newRow("two unmappable") << "ĉ😀" << QByteArray("??");
    // Half a pair at the end must be written as a question mark at once, not held back for a
    // second half that never comes.
    QTest::newRow("lone high surrogate at end") << QStringLiteral("a") + QChar(0xD83D) << QByteArray("a?");
    QTest::newRow("lone high surrogate inside")
        << QStringLiteral("a") + QChar(0xD83D) + QLatin1Char('b') << QByteArray("a?b");
    QTest::newRow("lone low surrogate") << QStringLiteral("a") + QChar(0xDE00) + QLatin1Char('b') << QByteArray("a?b");
    QTest::newRow("mixed record") << "1,記入例,59.8,\u25CB,,\u0109x"
                                  << QByteArray("1,\x8B\x4C\x93\xFC\x97\xE1,59.8,\x81\x9B,,?x");
}

void TestCp932Writer::line()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    Cp932Writer writer(&buffer);
    writer.writeLine(text);
    // The table leaves out the line end, so even the empty row must write CR LF.
    QCOMPARE(buffer.data(), bytes + "\r\n");
}

// After an unmappable character the same converter must go on cleanly.
void TestCp932Writer::linesShareTheConverter()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    Cp932Writer writer(&buffer);
    writer.writeLine(QStringLiteral("😀"));
    writer.writeLine(QStringLiteral("記入例"));
    // A null string still makes a line of its own, seen as the doubled CR LF in the expected
    // bytes.
    writer.writeLine(QString());
    writer.writeLine(QStringLiteral("a"));
    QCOMPARE(buffer.data(), QByteArray("?\r\n\x8B\x4C\x93\xFC\x97\xE1\r\n\r\na\r\n"));
}

// A short line first, then one far longer, then all unmappable: the reused
// buffer must grow to fit.
void TestCp932Writer::longLine()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    Cp932Writer writer(&buffer);
    writer.writeLine(QStringLiteral("x"));
    // Two bytes for each character, so 10000 bytes follow a line of one.
    writer.writeLine(QString(5000, QChar(0x8A18))); // 記
    writer.writeLine(QString(3000, QChar(0x0109)));

    QByteArray expected("x\r\n");
    expected += QByteArray("\x8B\x4C").repeated(5000) + "\r\n";
    expected += QByteArray(3000, '?') + "\r\n";
    // Compared first, so that a wrong length shows up as two plain numbers.
    QCOMPARE(buffer.data().size(), expected.size());
    QCOMPARE(buffer.data(), expected);
}

enum class Target { ClosedBuffer, ReadOnlyFile, FullDevice };
// Lets the enum be used as a column type in the table below.
Q_DECLARE_METATYPE(Target)

void TestCp932Writer::writeFailure_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("closed buffer") << Target::ClosedBuffer << QString();
    QTest::newRow("read-only file") << Target::ReadOnlyFile << QString();
    QTest::newRow("full device") << Target::FullDevice << QStringLiteral("ディスクがいっぱいです");
}

void TestCp932Writer::writeFailure()
{
    QFETCH(Target, target);
    QFETCH(QString, mentions);

    // Declared before file, so file is destroyed, and thereby closed, first.
    TempWorkDir dir;
    QBuffer buffer;
    QFile file;
    QIODevice *device = &file;
    switch (target) {
    case Target::ClosedBuffer:
        device = &buffer;
        // The buffer was never opened, so QIODevice warns about the write. Expecting the warning
        // also makes the test fail if it doesn't come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^QIODevice::write"));
        break;
    case Target::ReadOnlyFile:
        file.setFileName(dir.file(QStringLiteral("out.csv")));
        // Opened for writing once just to create the file, since opening it read-only would fail
        // if it didn't exist.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^QIODevice::write"));
        break;
    case Target::FullDevice:
        // Unbuffered, so the write itself meets the disk-full error.
        file.setFileName(QStringLiteral("/dev/full"));
        // The device is found on Linux but not on every system, so the row is skipped where it
        // can't be opened.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full here");
        break;
    }

    Cp932Writer writer(device);
    QString thrown;
    try {
        writer.writeLine(QStringLiteral("1,記入例"));
    } catch (const AppError &e) {
        thrown = e.text();
    }
    QVERIFY(!thrown.isEmpty());
    // In Japanese, the device's own words after it.
    QVERIFY2(thrown.endsWith(QStringLiteral("（%1）").arg(device->errorString())), qPrintable(thrown));
    QVERIFY2(thrown.contains(mentions), qPrintable(thrown));
}

QTEST_GUILESS_MAIN(TestCp932Writer)
#include "tst_cp932writer.moc"
