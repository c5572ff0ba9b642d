#include "ModalCatcher.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>

ModalCatcher::ModalCatcher(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalCatcher::poll);
    m_timer.start();
}

ModalCatcher::~ModalCatcher() = default;

void ModalCatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        m_texts.append(box->text());
    else
        m_texts.append(QString::fromLatin1(modal->metaObject()->className()));
    if (!m_actions.isEmpty()) {
        m_actions.takeFirst()(modal);
        return;
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}
