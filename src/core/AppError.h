#pragma once
#include <QString>
#include <exception>

// An error that ends the running handler and reaches the error report with
// its text. Lower layers throw it; only the window shows it.
class AppError : public std::exception
{
public:
    explicit AppError(QString text)
        : m_text(std::move(text)),
          m_utf8(m_text.toUtf8())
    {
    }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// Ends the running handler after the person has already been told why, so
// the error report stays silent.
class OperationAborted : public std::exception
{
public:
    const char *what() const noexcept override { return "operation aborted"; }
};
