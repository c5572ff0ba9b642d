#pragma once
#include "app/QtTranslations.h"
#include "app/SingleCopyLock.h"
#include "app/StartupNotices.h"

// The start-up's steps between the working directory and the window, in
// their order: the lock, before anything touches a file; Qt's texts; the
// day's backup, only by the copy that holds the lock. What fails is kept
// for the window to tell.
class Startup
{
public:
    // Needs the application object; stops after the lock when another
    // copy holds it.
    Startup();

    bool otherCopyRuns() const { return m_lock.state() == SingleCopyLock::State::HeldElsewhere; }
    // A plain message, with no window.
    static void tellOtherCopyRuns();

    StartupNotices &notices() { return m_notices; }

private:
    SingleCopyLock m_lock;
    QtTranslations m_translations;
    StartupNotices m_notices;
};
