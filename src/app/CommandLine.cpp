/*
 * Reduces the arguments to one action, an optional folder and an optional error text, then answers
 * from these. The constructor matches each word against the option table, and the help and the
 * manual page are written from that same table. When action() is Start, enterDirectory() makes the
 * folder and moves into it; for the other actions answer() prints and gives the exit status.
 * manPage() needs no parsed command line and shares the launcher's texts with the help.
 */
#include "app/CommandLine.h"

#include "core/PrivateFiles.h"
#include "store/LogFileName.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// One row serves the parser, the help and the manual page, so an option added to the table appears
// in all three.
struct Option
{
    const char *shortName; // nullptr when none
    // Compared with the typed word as it stands, so the leading minuses belong to it.
    const char *name;
    // The constructor stores the value of such an option in m_directory and does not look at its
    // action. A second option with a value needs its own branch there.
    const char *value; // the value's name, nullptr for a switch
    const char16_t *text;
    CommandLine::Action action;
    // Read as Latin-1, so no other characters may stand here.
    const char *englishText; // the English manual page's
};

// The help and the manual page list the options in this order; the parser does not depend on it.
const Option Options[] = {
    {"-h", "--help", nullptr, u"この説明を表示して終わります", CommandLine::Action::Help, "Print this help and exit."},
    {nullptr, "--version", nullptr, u"版を表示して終わります", CommandLine::Action::Version,
     "Print the version and exit."},
    {nullptr, "--where", nullptr, u"開く記録ファイルの場所を表示して終わります", CommandLine::Action::Where,
     "Print where the log file to be opened lies and exit."},
    {nullptr, "--dir", "PATH", u"PATH を作業フォルダにして起動します（無ければ作ります）", CommandLine::Action::Start,
     "Start with PATH as the working folder, which is made when missing."},
};

constexpr char16_t Purpose[] = u"毎日の家庭血圧を記録します。";

// The launcher's manual page in each language: its words around the
// option table. The files are those of the data folder.
struct ManText
{
    const char16_t *name;
    const char16_t *optionWord;
    const char16_t *description; // nullptr: the help's
    // manPage() walks all five pairs, so each language must fill every one.
    const char16_t *files[5][2]; // file, what it is
    const char16_t *seeAlso;
};

// manPage() picks by position: Japanese first, English second.
const ManText ManTexts[] = {
    {u"毎日の家庭血圧の記録（血圧記録）",
     u"オプション",
     nullptr,
     {{u"SQDB.DB", u"記録ファイル（SQLite）。一日一件の記録と、氏名・目標の設定を持ちます。"},
      {u"backup/", u"記録ファイルのバックアップ。毎日最初の起動時に作ります。"},
      {u"血圧/CSV/血圧.CSV", u"書出の CSV ファイル（Shift_JIS）。"},
      {u"SQDB.DB.lock", u"起動中の印。二つ目の起動が同じ記録を開かないようにします。"},
      {u"BPLG.ini", u"最後に PDF を書いたフォルダ。"}},
     u"sqlite3(1)"},
    {u"daily home blood-pressure log",
     u"option",
     u"Keeps a daily home blood-pressure log with a Japanese interface. The log file SQDB.DB lies in the data "
     u"folder $XDG_DATA_HOME/bplg (~/.local/share/bplg when unset); the first start makes that folder and copies "
     u"the report template bppr.fr3 into it.",
     {{u"SQDB.DB", u"The log (SQLite): one record a day, and the patient's name and target."},
      {u"backup/", u"Copies of the log, made at the first start of each day."},
      {u"血圧/CSV/血圧.CSV", u"The CSV export (Shift_JIS)."},
      {u"SQDB.DB.lock", u"Held while the program runs, so that a second copy does not open the same log."},
      {u"BPLG.ini", u"The folder a PDF was last saved in."}},
     u"sqlite3(1)"},
};

// How each face is called and where it keeps the log.
struct FaceText
{
    const char *command;
    // The %1 is replaced by LogFileName. The launcher's sentence also ends the description in the
    // Japanese manual page.
    const char16_t *where;
};

// textOf() picks by position: the program first, the launcher second.
const FaceText Faces[] = {
    {"BPLG", u"記録ファイル %1 は作業フォルダに置きます。"},
    {"bplg",
     u"記録ファイル %1 はデータフォルダ $XDG_DATA_HOME/bplg（設定が無ければ ~/.local/share/bplg）に置きます。"
     u"最初の起動でそのフォルダを作り、帳票定義 bppr.fr3 を写します。"},
};

const FaceText &textOf(CommandLine::Face face)
{
    return Faces[face == CommandLine::Face::Launcher ? 1 : 0];
}

// Gives "-h, --help" for an option with a short name and "--dir PATH" for one with a value.
QString optionNames(const Option &option)
{
    QString names = option.shortName ? QLatin1String(option.shortName) + QStringLiteral(", ") : QString();
    names += QLatin1String(option.name);
    if (option.value)
        names += QLatin1Char(' ') + QLatin1String(option.value);
    return names;
}

// roff reads a line's leading dot or quote, and every backslash and minus.
// Japanese has no spaces: its punctuation is where a line may break.
QString roffText(QString text)
{
    // The backslash goes first: the minus is replaced by a backslash and a minus, and that new
    // backslash must not be escaped again. "--dir" becomes "\-\-dir".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e")).replace(QLatin1Char('-'), QStringLiteral("\\-"));
    for (const char16_t mark : {u'、', u'。', u'）'})
        text.replace(QChar(mark), QChar(mark) + QStringLiteral("\\:"));
    // Comes after the replacements, which would otherwise escape the backslash of the "\&" put in
    // front.
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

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
    // Start ranks lowest, so the first switch always replaces the initial action. Refuse never
    // gets here, because the constructor's loop ends at a refusal.
    default:
        return 0;
    }
}

// Writes UTF-8 whatever the locale.
void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

// Reads from left to right and stops at the first refusal, which also overrides a help or version
// found before it. Otherwise the highest rank wins in whatever order the switches come: "--where
// --help --version" goes from Where to Help and stays there. When --dir is repeated, the last
// folder counts.
CommandLine::CommandLine(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size() && m_action != Action::Refuse; ++i) {
        const QString &argument = arguments.at(i);
        // Only a word with two minuses is split, and at its first "=": "--dir=/a=b" gives the name
        // "--dir" and the value "/a=b". "-h=x" stays whole and is refused as unknown.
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
        // A switch refuses even an empty value, as in "--help=", because equals is then 0 or more.
        if (!option->value) {
            if (equals >= 0)
                refuse(QStringLiteral("%1 は値を取りません").arg(name));
            else if (rank(option->action) > rank(m_action))
                m_action = option->action;
            continue;
        }
        QString value;
        // After "=" the value may begin with a minus, so "--dir=-x" names the folder "-x"; as a
        // separate word it would be refused.
        if (equals >= 0)
            value = argument.mid(equals + 1);
        else if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-')))
            // A word with a leading "-" is an option, never the value: "--dir
            // --where" must not make a folder named "--where".
            value = arguments.at(++i);
        // Reached with nothing after --dir, with an option after it, with "--dir=" and with an
        // empty word.
        if (value.isEmpty())
            refuse(QStringLiteral("%1 には %2 を付けてください").arg(name, QLatin1String(option->value)));
        else
            m_directory = value;
    }
}

// Skips the program's name and decodes as Qt decodes file names, so that a folder given to --dir
// is found under the same name.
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

// A relative --dir is resolved against the folder current at the time of the call. Started in /a
// with "--dir logs" this is /a/logs, but after enterDirectory() it would be /a/logs/logs, so ask
// before moving.
QString CommandLine::directory() const
{
    return QDir::cleanPath(m_directory.isEmpty() ? QDir::currentPath() : QDir::current().absoluteFilePath(m_directory));
}

QString CommandLine::logPath() const
{
    return QDir(directory()).filePath(LogFileName);
}

// Start prints nothing and also returns 0, so the status alone does not tell a start from an
// answered help; action() does.
int CommandLine::answer() const
{
    switch (m_action) {
    case Action::Help:
        print(stdout, helpText(face()));
        return 0;
    case Action::Version:
        print(stdout, QStringLiteral("BPLG (血圧記録) %1\n").arg(QLatin1String(BPLG_VERSION)));
        return 0;
    case Action::Where:
        print(stdout, logPath() + QLatin1Char('\n'));
        return 0;
    case Action::Refuse:
        // Both texts go in with one arg() call: m_error quotes what the user typed, and a "%1" in
        // it must stay as it is.
        print(stderr,
              QStringLiteral("%1: %2\n使い方は %1 --help で表示します。\n")
                  .arg(QLatin1String(textOf(face()).command), m_error));
        return 2;
    case Action::Start:
        break;
    }
    return 0;
}

// mkpath() also succeeds when the folder exists, so without --dir this stays in the current
// folder.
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

// A BPLG_LAUNCHER that is set but empty counts as not set.
CommandLine::Face CommandLine::face()
{
    return qEnvironmentVariableIsEmpty("BPLG_LAUNCHER") ? Face::Program : Face::Launcher;
}

QString CommandLine::helpText(Face face)
{
    const FaceText &text = textOf(face);
    QString help = QStringLiteral("使い方: %1 [オプション]\n").arg(QLatin1String(text.command))
        + QString::fromUtf16(Purpose) + QString::fromUtf16(text.where).arg(LogFileName) + QStringLiteral("\n\n");
    for (const Option &option : Options) {
        // Four spaces stand in for the missing "-h, ", so that the long names line up. Names are
        // padded to 20 characters but not cut: a longer one would push its text to the right.
        const QString names = (option.shortName ? QString() : QStringLiteral("    ")) + optionNames(option);
        help += QStringLiteral("  ") + names.leftJustified(20) + QString::fromUtf16(option.text) + QLatin1Char('\n');
    }
    return help;
}

// The date stands unquoted in the .TH line, so it must be a single word. Neither it nor the
// version passes through roffText().
QString CommandLine::manPage(const QString &version, const QString &date, ManLanguage language)
{
    const bool english = language == ManLanguage::English;
    const ManText &text = ManTexts[english ? 1 : 0];
    QString page =
        QStringLiteral(".TH BPLG 1 %1 \"bplg %2\"\n"
                       ".ad l\n"
                       ".SH NAME\n"
                       "bplg \\- %3\n"
                       ".SH SYNOPSIS\n"
                       ".B bplg\n"
                       "[\\fI%4\\fR]\n"
                       ".SH DESCRIPTION\n")
            .arg(date, version, roffText(QString::fromUtf16(text.name)), QString::fromUtf16(text.optionWord));
    // Names the launcher's face outright instead of asking face(), since the page describes the
    // launcher whatever the environment of the process that writes it.
    const QString description = text.description
        ? QString::fromUtf16(text.description)
        : QString::fromUtf16(Purpose) + QString::fromUtf16(textOf(Face::Launcher).where).arg(LogFileName);
    page += roffText(description) + QLatin1Char('\n');
    page += QStringLiteral(".SH OPTIONS\n");
    // .TP takes the next line as the tag and what follows as its text, so each entry must keep its
    // names on one line.
    for (const Option &option : Options) {
        page += QStringLiteral(".TP\n.B ") + roffText(optionNames(option)) + QLatin1Char('\n');
        page += roffText(english ? QString::fromLatin1(option.englishText) : QString::fromUtf16(option.text))
            + QLatin1Char('\n');
    }
    page += QStringLiteral(".SH FILES\n");
    for (const auto &[file, what] : text.files) {
        page += QStringLiteral(".TP\n.I ") + roffText(QString::fromUtf16(file)) + QLatin1Char('\n');
        page += roffText(QString::fromUtf16(what)) + QLatin1Char('\n');
    }
    page += QStringLiteral(".SH \"SEE ALSO\"\n") + QString::fromUtf16(text.seeAlso) + QLatin1Char('\n');
    return page;
}
