#pragma once
#include <QLockFile>
#include <QString>
#include <functional>

// Keeps a second copy of the program off the log in the working directory:
// two copies on one log would overwrite each other's values at every save.
// A lock whose process is gone, and a lock file that holds no lock (empty,
// or text that is none), is taken over; a live copy's lock never turns
// stale with age. A lock written by another computer (a folder copied from
// an old computer, or synchronised) cannot be checked from here: it is
// reported with that computer's name, and only the person can decide.
class SingleCopyLock
{
public:
    enum class State {
        Held,
        HeldByRunningCopy, // a live copy on this computer
        HeldByOtherComputer,
        NotAFile, // the lock's name is taken by a folder or the like
        Failed, // the lock file cannot be made
    };

    // What happens between the two reads of an empty lock: a copy that is
    // starting writes its lock right after making the file.
    using Wait = std::function<void()>;
    static void waitForStartingCopy();

    // Tries the lock in the current directory at once.
    SingleCopyLock();
    // Tries the lock at the path at once.
    explicit SingleCopyLock(const QString &path, const Wait &wait = waitForStartingCopy);

    State state() const { return m_state; }
    QString path() const { return m_path; }
    // The computer named in the lock (state HeldByOtherComputer).
    QString otherComputer() const { return m_otherComputer; }

    // Takes another computer's lock over, once the person has said so;
    // true when the lock is held then.
    bool takeOver();

    // Why the program goes on without the lock (NotAFile, Failed).
    QString failure() const;
    // What the person is asked before another computer's lock is taken over.
    QString otherComputerQuestion() const;

    static QString fileName();

private:
    void tryLock(const Wait &wait);
    void replace();

    QString m_path;
    QLockFile m_lock;
    State m_state = State::Failed;
    QString m_otherComputer;
};
