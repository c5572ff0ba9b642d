#pragma once
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Closes every modal window that opens while it lives and records what it
// showed: a message box's text, otherwise the window's class name. A test
// may hand it an action to run on the modal window instead of closing it.
class ModalCatcher : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(QWidget *modal)>;

    explicit ModalCatcher(QObject *parent = nullptr);
    ~ModalCatcher() override;

    // Runs on the next modal windows in turn, in place of the plain close.
    void push(Action action) { m_actions.append(std::move(action)); }

    const QStringList &texts() const { return m_texts; }
    int count() const { return int(m_texts.size()); }
    void clear() { m_texts.clear(); }
    // Processes events until what is already queued has run and the catcher
    // has looked for a modal window after it, so a window that work opened
    // is counted; false only when the machine stalled past the deadline.
    bool settle();

private:
    void poll();

    QTimer m_timer;
    QStringList m_texts;
    QList<Action> m_actions;
    int m_looks = 0;
};
