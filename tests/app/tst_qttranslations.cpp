// Qt's own texts in the person's language; Japanese when none is named,
// the sizes and dates of the file dialog too. The test starts as the
// program does with no language named: LANG and the LC_ variables unset.
#include "app/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks which language the locale variables lead to, that Qt's button texts and default locale
// follow an installed locale, and that Japanese is put into the environment where it names no
// language. main clears the variables and names Japanese before it makes the QApplication, so the
// file model test finds a Japanese environment whatever the shell had set. Tests that need other
// values set them through an Environment, whose list of values follows the order of this array.
const char *const LocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the three variables for a scope, then puts back what was there.
class Environment
{
public:
    // The list needs all three values, since at(i) does not allow for a missing one. An empty text
    // is put as an empty value, so on Unix the rows with nothing set test empty variables, while
    // main removes them.
    explicit Environment(const QStringList &values)
    {
        for (int i = 0; i < 3; ++i) {
            m_saved << qgetenv(LocaleVariables[i]);
            qputenv(LocaleVariables[i], values.at(i).toLatin1());
        }
    }
    // Runs also where QCOMPARE returns early on a failure, so one row's values do not reach the
    // next.
    ~Environment()
    {
        for (int i = 0; i < 3; ++i)
            qputenv(LocaleVariables[i], m_saved.at(i));
    }

private:
    QList<QByteArray> m_saved;
};

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT
private slots:
    void chosenLocale_data();
    void chosenLocale();
    void dialogsSpeakTheLanguage_data();
    void dialogsSpeakTheLanguage();
    void japaneseIsNamedOnlyWhereNoneIs_data();
    void japaneseIsNamedOnlyWhereNoneIs();
    void fileDialogSizesAndDatesInJapanese();
};

// The first variable that is not empty decides, in the order LC_ALL, LC_MESSAGES, LANG. C and
// POSIX name no language and give Japanese; an encoding or modifier after the name is dropped, so
// de_DE.UTF-8 and de_DE@euro both give de_DE.
void TestQtTranslations::chosenLocale_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("locale");

    QTest::newRow("nothing set") << ""
                                 << ""
                                 << ""
                                 << "ja_JP";
    QTest::newRow("C.UTF-8") << "C.UTF-8"
                             << ""
                             << ""
                             << "ja_JP";
    QTest::newRow("C") << ""
                       << ""
                       << "C"
                       << "ja_JP";
    QTest::newRow("POSIX") << ""
                           << "POSIX"
                           << ""
                           << "ja_JP";
    QTest::newRow("LANG German") << ""
                                 << ""
                                 << "de_DE.UTF-8"
                                 << "de_DE";
    QTest::newRow("LC_MESSAGES before LANG") << ""
                                             << "fr_FR.UTF-8"
                                             << "de_DE.UTF-8"
                                             << "fr_FR";
    QTest::newRow("LC_ALL before both") << "en_US.UTF-8"
                                        << "fr_FR.UTF-8"
                                        << "de_DE.UTF-8"
                                        << "en_US";
    // LC_ALL decides although it names no language: the search does not go on to the German in
    // LANG.
    QTest::newRow("LC_ALL C over a LANG") << "C.UTF-8"
                                          << ""
                                          << "de_DE.UTF-8"
                                          << "ja_JP";
    QTest::newRow("Japanese named") << ""
                                    << ""
                                    << "ja_JP.eucJP"
                                    << "ja_JP";
    QTest::newRow("modifier") << ""
                              << ""
                              << "de_DE@euro"
                              << "de_DE";
}

void TestQtTranslations::chosenLocale()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, locale);
    // The object needs a name: a temporary would put the variables back before the next line reads
    // them.
    const Environment environment({lcAll, lcMessages, lang});
    QCOMPARE(QtTranslations::chosenLocale().name(), locale);
}

void TestQtTranslations::dialogsSpeakTheLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Japanese") << "ja_JP"
                              << "キャンセル";
    QTest::newRow("German, as set by the person") << "de_DE"
                                                  << "Abbrechen";
    QTest::newRow("English, Qt's own") << "en_US"
                                       << "Cancel";
}

void TestQtTranslations::dialogsSpeakTheLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, cancel);
    QtTranslations translations;
    // Installed before the box is made, because the box takes its button texts while it is built.
    // The translations are declared first and so outlive the box.
    translations.install(QLocale(locale));
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    // The text may carry an & that marks its shortcut key; without it one expected word serves.
    // The button exists because Cancel is among the box's standard buttons.
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
    QCOMPARE(QLocale().name(), locale);
}

// Japanese goes into LC_ALL, which outranks the other two: with LC_ALL=C.UTF-8 and
// LANG=de_DE.UTF-8 it becomes ja_JP.UTF-8. Where LANG names a language and LC_ALL is empty, LC_ALL
// stays empty and the named encoding, such as eucJP, is kept.
void TestQtTranslations::japaneseIsNamedOnlyWhereNoneIs_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("lcAllAfter");
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << "ja_JP.UTF-8";
    QTest::newRow("C.UTF-8") << "C.UTF-8"
                             << "de_DE.UTF-8"
                             << "ja_JP.UTF-8";
    QTest::newRow("German kept") << ""
                                 << "de_DE.UTF-8"
                                 << "";
    QTest::newRow("Japanese kept as named") << ""
                                            << "ja_JP.eucJP"
                                            << "";
}

void TestQtTranslations::japaneseIsNamedOnlyWhereNoneIs()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lang);
    QFETCH(QString, lcAllAfter);
    const Environment environment({lcAll, QString(), lang});
    QtTranslations::nameJapaneseWhereNoneIsNamed();
    QCOMPARE(qEnvironmentVariable("LC_ALL"), lcAllAfter);
    // LANG keeps its value in each row, also where LC_ALL was changed.
    QCOMPARE(qEnvironmentVariable("LANG"), lang);
}

// The model behind Qt's file dialog writes a 92-byte file's size and its
// date in Japanese.
void TestQtTranslations::fileDialogSizesAndDatesInJapanese()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("small.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(QByteArray(92, 'x')), qint64(92));
    QVERIFY(file.flush());
    // Set after the flush, since writing the bytes later would give the file the present time
    // again.
    QVERIFY(file.setFileTime(QDateTime(QDate(2024, 12, 15), QTime(9, 30)), QFileDevice::FileModificationTime));
    file.close();

    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(dir.path());
    // The model reads the folder in the background, so the row is waited for, up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(root), 1, 10000);
    const QModelIndex name = model.index(0, 0, root);
    // Column 1 is the size. It can arrive after the row itself, so it is polled too; the date in
    // column 3 is then compared without a wait.
    QTRY_COMPARE_WITH_TIMEOUT(model.index(0, 1, root).data().toString(), QStringLiteral("92 バイト"), 10000);
    QCOMPARE(model.index(name.row(), 3, root).data().toString(), QStringLiteral("2024/12/15 9:30"));
}

// As the program starts: the environment is prepared before the
// application object reads it.
int main(int argc, char **argv)
{
    for (const char *variable : LocaleVariables)
        qunsetenv(variable);
    // With the variables gone this names Japanese. It must come before the QApplication, which
    // takes up the locale from the environment when it is made.
    QtTranslations::nameJapaneseWhereNoneIsNamed();
    QApplication app(argc, argv);
    TestQtTranslations test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qttranslations.moc"
