#pragma once
#include <sys/stat.h>

// A health record is for its user alone. While a scope lives, what this
// process creates (the log and, after it, the journal SQLite gives the log's
// mode, the lock, the backups, the CSV, a PDF) is made readable and writable
// by the user only, a folder 0700. Files that exist keep their modes.
// The mask is the process's: hold the scope only around the creation.
class PrivateFiles
{
public:
    PrivateFiles()
        : m_previous(::umask(S_IRWXG | S_IRWXO))
    {
    }
    ~PrivateFiles() { ::umask(m_previous); }
    PrivateFiles(const PrivateFiles &) = delete;
    PrivateFiles &operator=(const PrivateFiles &) = delete;

private:
    mode_t m_previous;
};
