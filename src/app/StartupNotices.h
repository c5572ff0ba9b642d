#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

class TBPLGF;

// What the start-up could not do before the window was up (the backup, the
// lock file): told once, in one plain message through the window, when its
// first activation has run.
class StartupNotices : public QObject
{
    Q_OBJECT
public:
    void add(const QString &text) { m_texts.append(text); }

    // Then runs `done`, with or without notices to tell.
    void tellAfterStart(TBPLGF &window, std::function<void()> done);

    // A plain message when there is no window to tell it through.
    static void tellWithoutWindow(const QString &text);
    // A yes/no question with no window, いいえ by default; true for はい.
    static bool askWithoutWindow(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tell();

    QStringList m_texts;
    TBPLGF *m_window = nullptr;
    std::function<void()> m_done;
};
