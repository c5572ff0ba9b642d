/*
 * Takes time and memory figures for the current process from Linux and prints results in the form
 * the runner parses.
 */
#include "Probe.h"

#include <QFile>
#include <cstdio>
#include <ctime>

namespace {

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmRSS:   5120 kB" this leaves "5120 kB" and returns 5120.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    // -1 stands for a figure that could not be read, here or on a failed open.
    return -1;
}

} // namespace

namespace Probe {

qint64 nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 residentKb()
{
    return statusKb("VmRSS");
}

qint64 peakKb()
{
    return statusKb("VmHWM");
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void report(const char *key, double value)
{
    std::printf("%s=%.6f\n", key, value);
    // Output to a pipe is buffered in blocks, so without the flush a later crash would lose the
    // line.
    std::fflush(stdout);
}

int fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

} // namespace Probe
