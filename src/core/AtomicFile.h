#pragma once
#include <QFile>
#include <QString>
#include <sys/types.h>

// A file that is replaced only when its new content is whole: written under
// a temporary name in the same folder (the name and six characters), flushed
// and synced, then renamed over the old one. Until commit() the previous file
// stays as it was; a failure, or leaving the scope uncommitted, removes the
// temporary file. Failures throw AppError naming the path and the reason.
//
// The name itself is replaced, never what it points to: a symbolic link
// planted in the file's place is swapped for the new file, and the link's
// target stays untouched. A folder, FIFO or device in the place is refused
// before anything is written. A new file (or one replacing a link) is the
// user's alone; a plain file that was there keeps its mode, unless the file
// is private whatever it was.
class AtomicFile
{
public:
    enum class Mode { KeepExisting, Private };
    explicit AtomicFile(const QString &path, Mode mode = Mode::KeepExisting);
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
    // Whether `name` is what a temporary file of `target`'s would be called,
    // so that one a kill left behind can be recognised and removed.
    static bool isTemporaryOf(const QString &name, const QString &target);

private:
    [[noreturn]] void fail(const QString &what, const QString &reason);
    void refuseOddKind();

    QString m_path;
    QString m_temporary;
    QFile m_file;
    Mode m_keep;
    mode_t m_mode = 0;
};
