// Qt's own texts in the person's language; Japanese when none is named.
#include "app/QtTranslations.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

class TestQtTranslations : public QObject
{
    Q_OBJECT
private slots:
    void chosenLocale_data();
    void chosenLocale();
    void dialogsSpeakTheLanguage_data();
    void dialogsSpeakTheLanguage();
};

void TestQtTranslations::chosenLocale_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("locale");

    QTest::newRow("nothing set") << "" << "" << "" << "ja_JP";
    QTest::newRow("C.UTF-8") << "C.UTF-8" << "" << "" << "ja_JP";
    QTest::newRow("C") << "" << "" << "C" << "ja_JP";
    QTest::newRow("POSIX") << "" << "POSIX" << "" << "ja_JP";
    QTest::newRow("LANG German") << "" << "" << "de_DE.UTF-8" << "de_DE";
    QTest::newRow("LC_MESSAGES before LANG") << "" << "fr_FR.UTF-8" << "de_DE.UTF-8" << "fr_FR";
    QTest::newRow("LC_ALL before both") << "en_US.UTF-8" << "fr_FR.UTF-8" << "de_DE.UTF-8" << "en_US";
    QTest::newRow("LC_ALL C over a LANG") << "C.UTF-8" << "" << "de_DE.UTF-8" << "ja_JP";
    QTest::newRow("Japanese named") << "" << "" << "ja_JP.eucJP" << "ja_JP";
    QTest::newRow("modifier") << "" << "" << "de_DE@euro" << "de_DE";
}

void TestQtTranslations::chosenLocale()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, locale);
    const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const QString values[] = {lcAll, lcMessages, lang};
    QList<QByteArray> saved;
    for (const char *name : names)
        saved << qgetenv(name);
    for (int i = 0; i < 3; ++i)
        qputenv(names[i], values[i].toLatin1());
    const QString chosen = QtTranslations::chosenLocale().name();
    for (int i = 0; i < 3; ++i)
        qputenv(names[i], saved.at(i));
    QCOMPARE(chosen, locale);
}

void TestQtTranslations::dialogsSpeakTheLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Japanese") << "ja_JP" << "キャンセル";
    QTest::newRow("German, as set by the person") << "de_DE" << "Abbrechen";
    QTest::newRow("English, Qt's own") << "en_US" << "Cancel";
}

void TestQtTranslations::dialogsSpeakTheLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, cancel);
    QtTranslations translations;
    translations.install(QLocale(locale));
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
    QCOMPARE(QLocale().name(), locale);
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
