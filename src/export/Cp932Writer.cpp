#include "export/Cp932Writer.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/IoReason.h"

#include <QIODevice>
#include <QSysInfo>
#include <cerrno>

namespace {

// The converter reads QString's own UTF-16 units, so a line needs no copy.
constexpr const char *sourceCode = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

} // namespace

Cp932Writer::Cp932Writer(QIODevice *out)
    : m_out(out),
      m_converter(iconv_open("CP932", sourceCode))
{
    if (m_converter == reinterpret_cast<iconv_t>(-1))
        throw AppError(QStringLiteral("CP932 への変換を開けません: %1").arg(ErrorText::ofErrno(errno)));
}

Cp932Writer::~Cp932Writer()
{
    iconv_close(m_converter);
}

void Cp932Writer::writeLine(const QString &line)
{
    // A UTF-16 unit gives at most two bytes, so the buffer never runs short.
    const qsizetype capacity = 2 * line.size() + 2;
    if (m_bytes.size() < capacity)
        m_bytes.resize(capacity);

    char *in = const_cast<char *>(reinterpret_cast<const char *>(line.constData()));
    size_t inLeft = size_t(line.size()) * sizeof(char16_t);
    char *out = m_bytes.data();
    size_t outLeft = size_t(m_bytes.size());
    m_replaced.clear();

    while (inLeft > 0) {
        if (iconv(m_converter, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            throw AppError(ErrorText::ofErrno(errno));
        // Unmappable or a lone surrogate: one "?" for the whole character,
        // so an emoji's surrogate pair gives a single one.
        const auto *at = reinterpret_cast<const char16_t *>(in);
        const size_t skip = inLeft >= 4 && QChar::isHighSurrogate(at[0]) && QChar::isLowSurrogate(at[1]) ? 4 : 2;
        const QString character = QString::fromUtf16(at, qsizetype(skip / 2));
        if (!m_replaced.contains(character))
            m_replaced.append(character);
        in += skip;
        inLeft -= skip;
        *out++ = '?';
        --outLeft;
    }
    iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
    *out++ = '\r';
    *out++ = '\n';

    const qint64 length = out - m_bytes.data();
    errno = 0;
    if (m_out->write(m_bytes.constData(), length) != length)
        throw AppError(ioReason(*m_out, errno));
}
