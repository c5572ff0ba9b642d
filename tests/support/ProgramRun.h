#pragma once
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

// The real program as a process: started in a directory with changes to
// the test's environment (an empty value removes the variable).
class ProgramRun
{
public:
    ProgramRun(const QString &program, const QStringList &arguments, const QString &directory,
               const QMap<QString, QString> &environment = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // Waits until it ended; false when it did not within the time.
    bool finish(int timeoutMs = 60000);
    // Waits until stdout holds the line; false when it ended or the time ran out first.
    bool waitForLine(const QString &line, int timeoutMs = 60000);
    void kill();

    int status() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    QString out();
    QString err();
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};
