#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One line of the results: our figure, the floor measured in the same run
// on the same data where there is one, and whether the target is met.
struct Figure
{
    QString name;
    QString ours;
    QString floor; // empty where the target is absolute
    QString ratio;
    QString target;
    bool met = false;
};

// Writes the logs, runs every benchmark as its own processes, ours and the
// floor in turn, and takes the medians.
class Suite
{
public:
    Suite(const QString &dataDir, int runs);

    // Every part, or only those named.
    QList<Figure> run(const QStringList &only = {});

private:
    QString logDir(int days) const;
    void writeLogs();
    void saveRoundTrip(QList<Figure> &figures);
    void startUp(QList<Figure> &figures);
    void csvExport(QList<Figure> &figures);
    void csvImport(QList<Figure> &figures);
    void report(QList<Figure> &figures);
    void preview(QList<Figure> &figures);

    QString m_dataDir;
    int m_runs;
    QString m_bench; // this program, run again for each measurement
    double m_savePeakKb = 0;
};

QString figureTable(const QList<Figure> &figures);
