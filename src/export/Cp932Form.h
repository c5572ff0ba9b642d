#pragma once
#include "export/Cp932Writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <iconv.h>

// A text as it reads back from the export: code page 932 turns 〜 and −
// into ～ and －, and what it cannot hold into "?". Two values that the
// export writes alike are alike in this form.
class Cp932Form
{
public:
    Cp932Form();
    ~Cp932Form();
    Cp932Form(const Cp932Form &) = delete;
    Cp932Form &operator=(const Cp932Form &) = delete;

    QString of(const QString &text);

private:
    QByteArray m_written;
    QBuffer m_out; // over m_written
    Cp932Writer m_writer; // the export's own, so its "?" rule holds here too
    QByteArray m_read;
    iconv_t m_decoder;
};
