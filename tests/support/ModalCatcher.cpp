#include "ModalCatcher.h"

#include "Waits.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

ModalCatcher::ModalCatcher(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalCatcher::poll);
    m_timer.start();
}

ModalCatcher::~ModalCatcher() = default;

namespace {

// Windows whose action is running: every catcher leaves them alone, as the
// action works in them and may open windows of its own.
QList<QWidget *> &handled()
{
    static QList<QWidget *> windows;
    return windows;
}

} // namespace

bool ModalCatcher::settle()
{
    // Posted events run in the order they were posted: once the marker has
    // run, so has everything queued before it.
    QObject marker;
    bool reached = false;
    QMetaObject::invokeMethod(
        &marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    int looksBefore = -1;
    return QTest::qWaitFor(
        [&] {
            if (reached && looksBefore < 0)
                looksBefore = m_looks;
            return reached && m_looks > looksBefore;
        },
        Waits::Deadline);
}

void ModalCatcher::poll()
{
    ++m_looks;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || handled().contains(modal))
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        m_texts.append(box->text());
    else
        m_texts.append(QString::fromLatin1(modal->metaObject()->className()));
    if (!m_actions.isEmpty()) {
        handled().append(modal);
        m_actions.takeFirst()(modal);
        handled().removeOne(modal);
        return;
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}
