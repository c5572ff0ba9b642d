#include "app/StartupNotices.h"

#include "app/Application.h"
#include "app/MessageBoxes.h"
#include "app/TBPLGF.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {
// How often a notice looks again whether the start-up's own message is
// still open.
constexpr int WaitForModalMs = 50;
} // namespace

void StartupNotices::tellAfterStart(TBPLGF &window, std::function<void()> done)
{
    m_window = &window;
    m_done = std::move(done);
    window.installEventFilter(this);
}

bool StartupNotices::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the activation before the window's start-up runs on
    // it; the queued call comes after it.
    if (watched == m_window && event->type() == QEvent::WindowActivate) {
        m_window->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &StartupNotices::tell, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void StartupNotices::tell()
{
    // A start-up error is shown first; the notice waits for its box.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(WaitForModalMs, this, &StartupNotices::tell);
        return;
    }
    if (!m_texts.isEmpty())
        m_window->inform(m_texts.join(QStringLiteral("\n")));
    m_texts.clear();
    if (m_done)
        m_done();
}

// Without the window, nothing else sets the program's icon.
void StartupNotices::tellWithoutWindow(const QString &text)
{
    Application::setProgramIcon();
    MessageBoxes::show(nullptr, QMessageBox::NoIcon, QStringLiteral("血圧記録"), text);
}

bool StartupNotices::askWithoutWindow(const QString &text)
{
    Application::setProgramIcon();
    return MessageBoxes::show(nullptr, QMessageBox::Question, QStringLiteral("血圧記録"), text);
}
