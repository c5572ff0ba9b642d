#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <cstdio>

namespace {

// The locale the environment names, as the C library reads it: LC_ALL,
// LC_MESSAGES, LANG, the first that is set, without its encoding and
// modifier; empty when that is none, C or POSIX.
QByteArray namedLocale()
{
    QByteArray name;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = qgetenv(variable);
        if (!name.isEmpty())
            break;
    }
    // "ja_JP.UTF-8@modifier": the language and country only.
    const qsizetype end = name.indexOf('.') >= 0 ? name.indexOf('.') : name.indexOf('@');
    if (end >= 0)
        name.truncate(end);
    if (name == "C" || name == "POSIX")
        name.clear();
    return name;
}

} // namespace

QLocale QtTranslations::chosenLocale()
{
    const QByteArray name = namedLocale();
    return name.isEmpty() ? QLocale(QLocale::Japanese, QLocale::Japan) : QLocale(QString::fromLatin1(name));
}

void QtTranslations::nameJapaneseWhereNoneIsNamed()
{
    if (namedLocale().isEmpty())
        qputenv("LC_ALL", "ja_JP.UTF-8");
}

void QtTranslations::install(const QLocale &locale)
{
    QLocale::setDefault(locale);
    // Qt's texts are written in English: no catalogue needed.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (m_qtbase.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), dir))
        QCoreApplication::installTranslator(&m_qtbase);
    else
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("BPLG: Qt の %1 の訳が %2 にありません")
                         .arg(locale.name(), QDir::toNativeSeparators(dir))
                         .toUtf8()
                         .constData());
}
