#pragma once
#include <QLocale>
#include <QTranslator>

// Qt's own texts (its dialogs, the standard buttons) in the person's
// language, from the translations in Qt's translations directory. The
// program's own texts are Japanese in any case; an environment that names
// no language gets Japanese for Qt's too.
class QtTranslations
{
public:
    // From LC_ALL, LC_MESSAGES and LANG, the first that is set, as the C
    // library reads them; none, C or POSIX mean Japanese.
    static QLocale chosenLocale();

    // Qt's dialogs write sizes and dates in the system locale, which Qt
    // reads from the environment while the application object is made, not
    // in the default one: where the environment names no language, this
    // names Japanese there. Called before the application object exists.
    static void nameJapaneseWhereNoneIsNamed();

    // Makes the locale the default and installs Qt's catalogue for it. A
    // missing catalogue leaves Qt's English and is told on stderr.
    void install(const QLocale &locale);

private:
    QTranslator m_qtbase;
};
