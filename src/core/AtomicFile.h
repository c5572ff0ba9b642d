#pragma once
#include <QSaveFile>
#include <QString>

// A file that is replaced only when its new content is whole: written under
// a temporary name in the same directory, flushed and synced, then renamed
// over the old one. Until commit() the previous file stays as it was; a
// failure, or leaving the scope uncommitted, removes the temporary file.
// Failures throw AppError naming the path and the system's reason.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    void open();
    // Where the content goes; a writer that fails on it leaves the device's
    // error set, which commit() then reports.
    QIODevice &device() { return m_file; }
    void commit();
    void cancel();

    QString path() const { return m_path; }

private:
    [[noreturn]] void fail(const QString &what, const QString &reason);

    QString m_path;
    QSaveFile m_file;
};
