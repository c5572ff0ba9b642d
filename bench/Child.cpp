/*
 * Runs a benchmark program as a child process and turns what it prints into named numbers. Its
 * stdout comes back through a pipe and its stderr through a temporary file. The pipe is read to
 * its end before the child is reaped; after that the lines are parsed and the exit status is
 * judged, so a failure can be thrown with both outputs in its message.
 */
#include "Child.h"

#include "Probe.h"

#include <QFile>
#include <QTemporaryFile>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

double ChildResult::value(const QString &key) const
{
    const QList<double> found = values.value(key);
    if (found.isEmpty())
        throw std::runtime_error("no value reported for " + key.toStdString());
    return found.first();
}

ChildResult runChild(const QString &program, const QStringList &arguments, const QString &dir, bool reports)
{
    QTemporaryFile errors;
    if (!errors.open())
        throw std::runtime_error("cannot make a file for the error output");

    std::vector<QByteArray> argBytes{program.toLocal8Bit()};
    for (const QString &a : arguments)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    // These pointers lead into argBytes, which therefore has to stay alive and unchanged until
    // execv.
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray where = dir.toLocal8Bit();

    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");

    ChildResult result;
    result.startNs = Probe::nowNs();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // With stderr in a file the parent has one pipe to drain, so a child with much error
        // output cannot block on a full second one.
        dup2(errors.handle(), STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(where.constData()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent holds a write end open, read never reports the end of the output.
    close(out[1]);
    QByteArray output;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            output.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.endNs = Probe::nowNs();
    result.peakKb = usage.ru_maxrss;

    QFile errorFile(errors.fileName());
    if (errorFile.open(QIODevice::ReadOnly))
        result.errorOutput = QString::fromLocal8Bit(errorFile.readAll());
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Lines without a key are skipped; "ms=12.5" appends 12.5 under "ms", and a repeated key
        // collects its numbers in order.
        if (eq > 0)
            result.values[QString::fromLatin1(line.left(eq))].append(line.mid(eq + 1).toDouble());
    }
    // The message shows the raw wait status, so exit code 1 reads as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || (reports && result.values.isEmpty())) {
        throw std::runtime_error(QStringLiteral("%1 %2 failed (status %3):\n%4%5")
                                     .arg(program, arguments.join(QLatin1Char(' ')))
                                     .arg(status)
                                     .arg(QString::fromLocal8Bit(output), result.errorOutput)
                                     .toStdString());
    }
    return result;
}
