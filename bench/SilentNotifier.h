#pragma once
#include "core/Notifier.h"

// Nobody in front of the screen: messages and the wait cursor go nowhere.
class SilentNotifier : public Notifier
{
public:
    void inform(const QString &) override {}
    void setBusy(bool) override {}
};
