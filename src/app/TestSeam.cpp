/*
 * Reads its environment variables once, in the constructor, which needs the application object
 * because a timer is started there. That timer then looks for a modal message box, prints its text
 * and answers it.
 */
#include "app/TestSeam.h"

#include "entry/steppers/Clock.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace {
constexpr int PollMs = 20;

void writeLine(const QString &text)
{
    // A piped stdout is buffered in blocks, so without the flush a waiting test would not see the
    // line yet.
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}
} // namespace

TestSeam::TestSeam()
{
    // An unset variable gives an invalid date, which leaves the clock alone.
    const QDate today = QDate::fromString(qEnvironmentVariable("BPLG_TEST_TODAY"), Qt::ISODate);
    if (today.isValid())
        Clock::setToday(today);
    const QString start = qEnvironmentVariable("BPLG_TEST_START");
    m_active = start == QLatin1String("stay") || start == QLatin1String("exit");
    m_exit = start == QLatin1String("exit");
    m_answerYes = qEnvironmentVariable("BPLG_TEST_ANSWER") == QLatin1String("yes");
    if (!m_active)
        return;
    connect(&m_poll, &QTimer::timeout, this, &TestSeam::closeMessages);
    m_poll.start(PollMs);
}

void TestSeam::started()
{
    if (!m_active)
        return;
    writeLine(QStringLiteral("started"));
    if (m_exit)
        QCoreApplication::exit(0);
}

void TestSeam::closeMessages()
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        writeLine(QStringLiteral("message: ") + box->text());
        // A box without a Yes button gives null here and falls back to its default button.
        QAbstractButton *answer = m_answerYes ? box->button(QMessageBox::Yes) : nullptr;
        if (!answer)
            answer = box->defaultButton();
        if (answer)
            answer->click();
        else
            box->done(QMessageBox::Ok);
    }
}
