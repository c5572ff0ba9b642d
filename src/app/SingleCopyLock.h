#pragma once
#include <QLockFile>
#include <QString>

// Keeps a second copy of the program off the log in the working directory:
// two copies on one log would overwrite each other's values at every save.
// A lock whose process is gone is taken over; a live copy's lock never
// turns stale with age.
class SingleCopyLock
{
public:
    enum class State { Held, HeldElsewhere, Failed };

    // Tries the lock in the current directory at once.
    SingleCopyLock();

    State state() const { return m_state; }
    // Why the lock file could not be made (state Failed).
    QString failure() const;

    static QString fileName();

private:
    QLockFile m_lock;
    State m_state;
};
