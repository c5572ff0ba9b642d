#pragma once
#include "app/QtTranslations.h"
#include "app/SingleCopyLock.h"
#include "app/StartupNotices.h"

// The start-up's steps between the working directory and the window, in
// their order: the lock, before anything touches a file; Qt's texts; the
// question whether to take over another computer's lock; the day's
// backup, only by the copy that holds the lock; then new numbers for days
// that share one. What fails, and what was repaired, is kept for the
// window to tell.
class Startup
{
public:
    // Needs the application object; stops after the lock when another
    // copy holds it, telling the person why without a window.
    Startup();

    // The program must not go on: another copy holds the log.
    bool refused() const { return m_refused; }

    StartupNotices &notices() { return m_notices; }

private:
    SingleCopyLock m_lock;
    QtTranslations m_translations;
    StartupNotices m_notices;
    bool m_refused = false;
};
