/*
 * Checks how ErrorText words a failure, whether it gets an errno, an SQLite result code with its
 * text, or a text alone. The data rows call ErrorText while they are built, so reasons() only
 * compares two finished strings.
 */
#include "core/ErrorText.h"

#include <QTest>
#include <cerrno>
#include <cstring>

// The reasons the system, SQLite and Qt give in English reach the person
// in Japanese, the original words in brackets.
class TestErrorText : public QObject
{
    Q_OBJECT
private slots:
    void reasons_data();
    void reasons();
};

namespace {
// The C library's words depend on the platform and locale, so the expected texts are built from
// them rather than written out.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

void TestErrorText::reasons_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("expected");

    QTest::newRow("full disk, errno") << ErrorText::ofErrno(ENOSPC)
                                      << QStringLiteral("ディスクがいっぱいです（%1）").arg(systemText(ENOSPC));
    // No code is passed here, so the reason has to be recognised by its words.
    QTest::newRow("not a directory, Qt's text")
        << ErrorText::ofText(systemText(ENOTDIR))
        << QStringLiteral("パスの途中にフォルダでないものがあります（%1）").arg(systemText(ENOTDIR));
    QTest::newRow("full disk, SQLite's code with the driver's text")
        << ErrorText::ofSqlite(13, QStringLiteral("database or disk is full Unable to fetch row"))
        << QStringLiteral("ディスクがいっぱいです（database or disk is full Unable to fetch row）");
    // An extended SQLite code keeps the primary code in its low byte: 8 | (1 << 8) is 264, and 264
    // & 0xff is 8 again. The sentence has to follow the primary code.
    QTest::newRow("read-only, extended code") << ErrorText::ofSqlite(8 | (1 << 8), QStringLiteral("attempt to write"))
                                              << QStringLiteral("読み取り専用のため書き込めません（attempt to write）");
    // The same rule with 10 | (3 << 8) = 778, whose low byte is 10.
    QTest::newRow("I/O error, extended code")
        << ErrorText::ofSqlite(10 | (3 << 8), QStringLiteral("disk I/O error"))
        << QStringLiteral("ディスクの読み書きでエラーが起きました（disk I/O error）");
    QTest::newRow("corrupt, by its text alone")
        << ErrorText::ofText(QStringLiteral("database disk image is malformed Unable to execute statement"))
        << QStringLiteral("記録ファイルが壊れています（database disk image is malformed Unable to execute statement）");
    QTest::newRow("busy") << ErrorText::ofSqlite(5, QStringLiteral("database is locked"))
                          << QStringLiteral("ほかのプログラムが記録ファイルを使っています（database is locked）");
    QTest::newRow("cannot open") << ErrorText::ofSqlite(14, QStringLiteral("unable to open database file"))
                                 << QStringLiteral("記録ファイルを開けません（unable to open database file）");
    // A text that is Japanese already comes back unchanged, without brackets.
    QTest::newRow("Japanese passes") << ErrorText::ofText(QStringLiteral("書き込めません"))
                                     << QStringLiteral("書き込めません");
    // Japanese in the text is not enough to let it pass: the English reason in front still has to
    // be explained, and the whole text goes into the brackets.
    QTest::newRow("full disk in Qt's translated commit failure")
        << ErrorText::ofText(QStringLiteral("database or disk is full トランザクションをコミットできません"))
        << QStringLiteral("ディスクがいっぱいです（database or disk is full トランザクションをコミットできません）");
    // The known English words stand inside the brackets here, so matching them alone would wrap
    // the text twice.
    QTest::newRow("an explained reason is not wrapped again")
        << ErrorText::ofText(QStringLiteral("ディスクがいっぱいです（database or disk is full）"))
        << QStringLiteral("ディスクがいっぱいです（database or disk is full）");
    // An unknown reason falls back to a general sentence, and its words are still kept for the
    // reader.
    QTest::newRow("other English gets a sentence")
        << ErrorText::ofText(QStringLiteral("Something odd")) << QStringLiteral("処理に失敗しました（Something odd）");
}

void TestErrorText::reasons()
{
    QFETCH(QString, reason);
    QFETCH(QString, expected);
    QCOMPARE(reason, expected);
}

QTEST_GUILESS_MAIN(TestErrorText)
#include "tst_errortext.moc"
