#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One benchmark process, started from the runner and waited for: what it
// reported on stdout ("key=value" lines), its whole lifetime on the shared
// monotonic clock, and its peak resident memory (with its own children).
struct ChildResult
{
    qint64 startNs = 0; // just before the process was made
    qint64 endNs = 0; // when it had ended
    qint64 peakKb = 0;
    QMap<QString, QList<double>> values;
    QString errorOutput;

    double value(const QString &key) const;
};

// Runs the program in the directory and throws std::runtime_error with its
// error output when it fails, or when it reports nothing and `reports` says
// it should.
ChildResult runChild(const QString &program, const QStringList &arguments, const QString &dir, bool reports = true);
