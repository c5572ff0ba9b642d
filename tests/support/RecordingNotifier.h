#pragma once
#include "core/Notifier.h"

#include <QStringList>

// Records the messages a lower layer would show.
class RecordingNotifier : public Notifier
{
public:
    void inform(const QString &text) override { messages.append(text); }
    void setBusy(bool busy) override { depth += busy ? 1 : -1; }

    QStringList messages;
    int depth = 0;
};
