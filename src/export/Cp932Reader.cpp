/*
 * Splits a device into raw lines and converts pieces of them to QString on request. The
 * constructor settles the encoding first, by the byte order mark or by running the content through
 * Validity, and then opens the converter that decode() uses. readLine() takes lines from
 * m_pending, starting at m_pos, and calls fill() while no complete line is there. Read failures
 * and overlong lines throw AppError, while undecodable bytes only make decode() return false.
 */
#include "export/Cp932Reader.h"

#include "core/AppError.h"
#include "core/ErrorText.h"

#include <QIODevice>
#include <QSysInfo>
#include <cerrno>

namespace {

// With the byte order named, iconv puts no byte order mark in front of the output, and its units
// can be taken as QChar directly.
constexpr const char *targetCode = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
constexpr const char *cp932Code = "CP932";
constexpr const char *utf8Code = "UTF-8";
constexpr qint64 ScanChunk = 64 * 1024;

iconv_t openConverter(const char *from)
{
    const iconv_t converter = iconv_open(targetCode, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw AppError(
            QStringLiteral("%1 からの変換を開けません: %2").arg(QLatin1String(from), ErrorText::ofErrno(errno)));
    return converter;
}

// Whether a stream of chunks is valid text in one encoding; a character
// cut by a chunk's end is carried into the next chunk.
class Validity
{
public:
    explicit Validity(const char *code)
        : m_converter(openConverter(code)),
          m_out(4 * ScanChunk, Qt::Uninitialized)
    {
    }
    ~Validity() { iconv_close(m_converter); }
    Validity(const Validity &) = delete;
    Validity &operator=(const Validity &) = delete;

    bool valid() const { return m_valid; }

    void feed(QByteArrayView chunk)
    {
        if (!m_valid)
            return;
        m_carry.append(chunk.data(), chunk.size());
        char *in = m_carry.data();
        size_t inLeft = size_t(m_carry.size());
        // The output is thrown away, so E2BIG only means going on from the front of m_out. EINVAL
        // is a character cut off at the end, which is no error yet.
        while (inLeft > 0) {
            char *out = m_out.data();
            size_t outLeft = size_t(m_out.size());
            if (iconv(m_converter, &in, &inLeft, &out, &outLeft) != size_t(-1))
                break;
            if (errno == E2BIG)
                continue;
            if (errno != EINVAL)
                m_valid = false;
            break;
        }
        // Keeps only the unconverted tail: when "あ" (E3 81 82) is cut after two bytes, inLeft is 2
        // and both wait for the third.
        m_carry.remove(0, m_carry.size() - qsizetype(inLeft));
    }

    // A character left unfinished at the end is not valid.
    void finish() { m_valid = m_valid && m_carry.isEmpty(); }

private:
    iconv_t m_converter;
    QByteArray m_out;
    QByteArray m_carry;
    bool m_valid = true;
};

} // namespace

Cp932Reader::Cp932Reader(QIODevice *in)
    : m_in(in),
      m_converter(reinterpret_cast<iconv_t>(-1))
{
    chooseEncoding();
    // Opened last because the destructor does not run when the constructor throws: a failure in
    // chooseEncoding() leaves no handle open here.
    m_converter = openConverter(m_encoding == Encoding::Utf8 ? utf8Code : cp932Code);
}

Cp932Reader::~Cp932Reader()
{
    if (m_converter != reinterpret_cast<iconv_t>(-1))
        iconv_close(m_converter);
}

// Text in code page 932 with Japanese in it is practically never valid
// UTF-8, while many short UTF-8 texts are valid code page 932: UTF-8 is
// tried first.
void Cp932Reader::chooseEncoding()
{
    if (m_in->peek(3) == QByteArrayView("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        m_in->skip(3);
        return;
    }
    Validity utf8(utf8Code);
    QByteArray chunk(ScanChunk, Qt::Uninitialized);
    while (utf8.valid()) {
        const qint64 n = m_in->read(chunk.data(), ScanChunk);
        if (n < 0)
            throw AppError(ErrorText::ofText(m_in->errorString()));
        if (n == 0)
            break;
        utf8.feed(QByteArrayView(chunk.constData(), n));
    }
    utf8.finish();
    // Plain ASCII and an empty device count as UTF-8.
    m_encoding = utf8.valid() ? Encoding::Utf8 : Encoding::Cp932;
    if (!m_in->seek(0))
        throw AppError(ErrorText::ofText(m_in->errorString()));
}

bool Cp932Reader::readLine(QByteArray &line)
{
    qsizetype end = -1;
    for (;;) {
        end = -1;
        for (qsizetype i = m_pos; i < m_pending.size() && end < 0; ++i) {
            if (m_pending.at(i) == '\n' || m_pending.at(i) == '\r')
                end = i;
        }
        // A CR at the end of what is read may be the first half of CR LF.
        const bool crAtEdge = end >= 0 && end == m_pending.size() - 1 && m_pending.at(end) == '\r';
        // With "A\r" pending and "\nB" still to be read, taking the CR now would make the LF an
        // extra empty line. After fill() both are seen and m_pos moves on by 3.
        if ((end >= 0 && (!crAtEdge || m_atEnd)) || m_atEnd)
            break;
        // Stops reading once the limit is passed, so a file without line ends is not loaded whole;
        // the length test below then throws.
        if (end < 0 && m_pending.size() - m_pos > MaxLineBytes)
            break;
        fill();
    }
    // "A\n" is one line, with no empty one after it, while in "A\nB" the unended "B" is still
    // given.
    if (end < 0 && m_pos == m_pending.size())
        return false;
    ++m_lineNumber;
    const qsizetype stop = end < 0 ? m_pending.size() : end;
    if (stop - m_pos > MaxLineBytes)
        throw AppError(
            QStringLiteral("%1 行目が長すぎます (%2 バイトを超えています)").arg(m_lineNumber).arg(MaxLineBytes));
    line = m_pending.mid(m_pos, stop - m_pos);
    m_pos = stop;
    if (end >= 0) {
        const bool crlf = m_pending.at(end) == '\r' && end + 1 < m_pending.size() && m_pending.at(end + 1) == '\n';
        m_pos += crlf ? 2 : 1;
    }
    return true;
}

void Cp932Reader::fill()
{
    m_pending.remove(0, m_pos);
    m_pos = 0;
    const qsizetype had = m_pending.size();
    m_pending.resize(had + ScanChunk);
    const qint64 n = m_in->read(m_pending.data() + had, ScanChunk);
    if (n < 0)
        throw AppError(QStringLiteral("%1 行目を読めません: %2")
                           .arg(m_lineNumber + 1)
                           .arg(ErrorText::ofText(m_in->errorString())));
    m_pending.resize(had + qsizetype(n));
    // Only a read of 0 bytes marks the end; a short read just leads to another fill().
    m_atEnd = n == 0;
}

bool Cp932Reader::decode(QByteArrayView bytes, QString &text)
{
    text.clear();
    // iconv converts a NUL like other characters, so it needs a test of its own.
    if (bytes.contains('\0'))
        return false;
    // A byte gives at most one UTF-16 unit in either encoding.
    const qsizetype capacity = 2 * bytes.size() + 2;
    if (m_buffer.size() < capacity)
        m_buffer.resize(capacity);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char *out = m_buffer.data();
    size_t outLeft = size_t(m_buffer.size());
    const bool ok = iconv(m_converter, &in, &inLeft, &out, &outLeft) != size_t(-1) && inLeft == 0;
    // Done after a failure too, so the next field starts from the initial state.
    iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
    if (!ok)
        return false;
    text = QString(reinterpret_cast<const QChar *>(m_buffer.constData()),
                   qsizetype((out - m_buffer.data()) / qsizetype(sizeof(char16_t))));
    return true;
}
