/*
 * Starts a child process in the constructor and kills it in the destructor if it still runs.
 * Output moves from QProcess into two buffers that only grow, so waitForLine and out share all
 * that stdout has given, and neither takes text away from the other.
 */
#include "ProgramRun.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

ProgramRun::ProgramRun(const QString &program, const QStringList &arguments, const QString &directory,
                       const QMap<QString, QString> &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(directory);
    m_process.start(program, arguments);
}

ProgramRun::~ProgramRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool ProgramRun::finish(int timeoutMs)
{
    // waitForFinished returns false for a process that has already ended, so the state is checked
    // first.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

bool ProgramRun::waitForLine(const QString &line, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_out += m_process.readAllStandardOutput();
        // The whole buffer is split again each time, because a line may arrive in pieces.
        if (QString::fromUtf8(m_out).split(QLatin1Char('\n')).contains(line))
            return true;
        // Checked after the read, so a line printed just before the end is still found.
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

void ProgramRun::kill()
{
    m_process.kill();
    m_process.waitForFinished();
}

QString ProgramRun::out()
{
    m_out += m_process.readAllStandardOutput();
    return QString::fromUtf8(m_out);
}

QString ProgramRun::err()
{
    m_err += m_process.readAllStandardError();
    return QString::fromUtf8(m_err);
}
