/*
 * Runs a text through the export's writer into memory and decodes the bytes again; the buffers and
 * the decoder are reused, so of() has to undo what the previous call left.
 */
#include "export/Cp932Form.h"

#include "core/AppError.h"
#include "core/ErrorText.h"

#include <QSysInfo>
#include <cerrno>

namespace {
constexpr const char *readCode = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
} // namespace

Cp932Form::Cp932Form()
    : m_out(&m_written),
      m_writer(&m_out),
      m_decoder(iconv_open(readCode, "CP932"))
{
    m_out.open(QIODevice::WriteOnly);
    if (m_decoder == reinterpret_cast<iconv_t>(-1))
        throw AppError(QStringLiteral("CP932 からの変換を開けません: %1").arg(ErrorText::ofErrno(errno)));
}

Cp932Form::~Cp932Form()
{
    iconv_close(m_decoder);
}

QString Cp932Form::of(const QString &text)
{
    // Clearing m_written does not move the buffer's position; without the seek the next line would
    // land behind a gap.
    m_out.seek(0);
    m_written.clear();
    m_writer.writeLine(text);
    m_written.chop(2); // the line's CR LF
    // "Aあ" is 3 bytes, so it gets 8 bytes here and fills 4.
    m_read.resize(2 * m_written.size() + 2);
    char *in = m_written.data();
    size_t inLeft = size_t(m_written.size());
    char *out = m_read.data();
    size_t outLeft = size_t(m_read.size());
    // What the writer wrote is code page 932 throughout.
    iconv(m_decoder, &in, &inLeft, &out, &outLeft);
    iconv(m_decoder, nullptr, nullptr, nullptr, nullptr);
    return QString(reinterpret_cast<const QChar *>(m_read.constData()),
                   qsizetype((out - m_read.data()) / qsizetype(sizeof(char16_t))));
}
