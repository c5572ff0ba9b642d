#pragma once
#include <QObject>
#include <QTimer>

// Lets a process test run the real program; nothing else reads these
// variables, and without them it does nothing.
//   BPLG_TEST_TODAY=yyyy-MM-dd  fixes today's date.
//   BPLG_TEST_START=stay|exit   writes each message box's text to stdout as
//                               "message: TEXT" and closes it at once, writes
//                               "started" when the window's start-up is
//                               over, and with "exit" then ends the program
//                               with status 0. A question is answered
//                               with its default button, or
//   BPLG_TEST_ANSWER=yes        with はい.
class TestSeam : public QObject
{
    Q_OBJECT
public:
    TestSeam();

    // The window's start-up is over.
    void started();

private:
    void closeMessages();

    QTimer m_poll;
    bool m_active = false;
    bool m_exit = false;
    bool m_answerYes = false;
};
