#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <iconv.h>

class QIODevice;

// Writes text lines in code page 932 (Shift-JIS) with CR LF endings. A
// character the code page cannot hold becomes one "?". Every write failure
// throws AppError with the device's error text. One converter serves all
// lines, so a long export does not reopen it per line.
class Cp932Writer
{
public:
    explicit Cp932Writer(QIODevice *out);
    ~Cp932Writer();
    Cp932Writer(const Cp932Writer &) = delete;
    Cp932Writer &operator=(const Cp932Writer &) = delete;

    void writeLine(const QString &line);
    // The characters the last line had to give as "?", each once, in the
    // order they stood.
    const QStringList &replaced() const { return m_replaced; }

private:
    QIODevice *m_out;
    iconv_t m_converter;
    QByteArray m_bytes; // reused output buffer; it only grows
    QStringList m_replaced;
};
