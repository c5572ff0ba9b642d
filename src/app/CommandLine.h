#pragma once
#include <QString>
#include <QStringList>

// What the command line asks for. It is read before anything else: help,
// version and where only print, and touch no file. The program answers as
// itself when started directly, and as the launcher "bplg" when that
// started it (the launcher sets BPLG_LAUNCHER): help then describes the
// launcher and its data folder.
class CommandLine
{
public:
    enum class Action { Start, Help, Version, Where, Refuse };
    enum class Face { Program, Launcher };

    // The arguments after the program's name.
    explicit CommandLine(const QStringList &arguments);
    static QStringList argumentsOf(int argc, char **argv);

    Action action() const { return m_action; }
    // --dir's folder, else the current one; absolute.
    QString directory() const;
    QString logPath() const;

    // Prints what help, version, where and a refusal print; the exit status.
    int answer() const;
    // Makes --dir's folder when missing and works in it; false with the
    // reason on stderr.
    bool enterDirectory() const;

    static Face face();
    static QString helpText(Face face);
    // The launcher's manual page in roff, from the same options, with the
    // files it keeps.
    enum class ManLanguage { Japanese, English };
    static QString manPage(const QString &version, const QString &date, ManLanguage language);

private:
    void refuse(const QString &text);

    Action m_action = Action::Start;
    QString m_directory;
    QString m_error;
};
