#include "app/CommandLine.h"

#include "core/PrivateFiles.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

struct Option
{
    const char *shortName; // nullptr when none
    const char *name;
    const char *value; // the value's name, nullptr for a switch
    const char16_t *text;
    CommandLine::Action action;
};

const Option Options[] = {
    {"-h", "--help", nullptr, u"この説明を表示して終わります", CommandLine::Action::Help},
    {nullptr, "--version", nullptr, u"版を表示して終わります", CommandLine::Action::Version},
    {nullptr, "--where", nullptr, u"開く記録ファイルの場所を表示して終わります", CommandLine::Action::Where},
    {nullptr, "--dir", "PATH", u"PATH を作業フォルダにして起動します（無ければ作ります）", CommandLine::Action::Start},
};

// Help wins over version, version over where, where over a start.
int rank(CommandLine::Action action)
{
    switch (action) {
    case CommandLine::Action::Help:
        return 3;
    case CommandLine::Action::Version:
        return 2;
    case CommandLine::Action::Where:
        return 1;
    default:
        return 0;
    }
}

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size() && m_action != Action::Refuse; ++i) {
        const QString &argument = arguments.at(i);
        const qsizetype equals = argument.startsWith(QLatin1String("--")) ? argument.indexOf(QLatin1Char('=')) : -1;
        const QString name = equals < 0 ? argument : argument.left(equals);
        const Option *option = nullptr;
        for (const Option &candidate : Options) {
            if (name == QLatin1String(candidate.name)
                || (candidate.shortName && name == QLatin1String(candidate.shortName)))
                option = &candidate;
        }
        if (!option) {
            refuse(argument.startsWith(QLatin1Char('-')) ? QStringLiteral("知らないオプションです: %1").arg(argument)
                                                         : QStringLiteral("余分な引数です: %1").arg(argument));
            continue;
        }
        if (!option->value) {
            if (equals >= 0)
                refuse(QStringLiteral("%1 は値を取りません").arg(name));
            else if (rank(option->action) > rank(m_action))
                m_action = option->action;
            continue;
        }
        QString value;
        if (equals >= 0)
            value = argument.mid(equals + 1);
        else if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-')))
            // A word with a leading "-" is an option, never the value: "--dir
            // --where" must not make a folder named "--where".
            value = arguments.at(++i);
        if (value.isEmpty())
            refuse(QStringLiteral("%1 には %2 を付けてください").arg(name, QLatin1String(option->value)));
        else
            m_directory = value;
    }
}

QStringList CommandLine::argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

void CommandLine::refuse(const QString &text)
{
    m_action = Action::Refuse;
    m_error = text;
}

QString CommandLine::directory() const
{
    return QDir::cleanPath(m_directory.isEmpty() ? QDir::currentPath() : QDir::current().absoluteFilePath(m_directory));
}

QString CommandLine::logPath() const
{
    return QDir(directory()).filePath(Store::LogFile);
}

int CommandLine::answer() const
{
    switch (m_action) {
    case Action::Help:
        print(stdout, helpText());
        return 0;
    case Action::Version:
        print(stdout, QStringLiteral("BPLG (血圧記録) %1\n").arg(QLatin1String(BPLG_VERSION)));
        return 0;
    case Action::Where:
        print(stdout, logPath() + QLatin1Char('\n'));
        return 0;
    case Action::Refuse:
        print(stderr, QStringLiteral("BPLG: %1\n使い方は BPLG --help で表示します。\n").arg(m_error));
        return 2;
    case Action::Start:
        break;
    }
    return 0;
}

bool CommandLine::enterDirectory() const
{
    const QString dir = directory();
    // A folder made here holds health records: the user's alone.
    const PrivateFiles privateFiles;
    if (!QDir().mkpath(dir)) {
        print(stderr, QStringLiteral("BPLG: フォルダ %1 を作れません\n").arg(QDir::toNativeSeparators(dir)));
        return false;
    }
    if (!QDir::setCurrent(dir)) {
        print(stderr, QStringLiteral("BPLG: フォルダ %1 に移れません\n").arg(QDir::toNativeSeparators(dir)));
        return false;
    }
    return true;
}

QString CommandLine::helpText()
{
    QString text = QStringLiteral("使い方: BPLG [オプション]\n"
                                  "毎日の家庭血圧を記録します。記録ファイル %1 は作業フォルダに置きます。\n\n")
                       .arg(Store::LogFile);
    for (const Option &option : Options) {
        QString names =
            option.shortName ? QLatin1String(option.shortName) + QStringLiteral(", ") : QStringLiteral("    ");
        names += QLatin1String(option.name);
        if (option.value)
            names += QLatin1Char(' ') + QLatin1String(option.value);
        text += QStringLiteral("  ") + names.leftJustified(20) + QString::fromUtf16(option.text) + QLatin1Char('\n');
    }
    return text;
}
