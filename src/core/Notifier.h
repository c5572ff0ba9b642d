#pragma once
#include <QString>

// What the lower layers need of the person in front of the window: a plain
// message with one OK button, and a wait cursor while the database works.
// The window provides it, so nothing below the window touches a widget.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual void inform(const QString &text) = 0;
    virtual void setBusy(bool busy) = 0;
};

// Shows the wait cursor for the life of a scope.
class BusyScope
{
public:
    explicit BusyScope(Notifier *notifier)
        : m_notifier(notifier)
    {
        if (m_notifier)
            m_notifier->setBusy(true);
    }
    ~BusyScope()
    {
        if (m_notifier)
            m_notifier->setBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    Notifier *m_notifier;
};
