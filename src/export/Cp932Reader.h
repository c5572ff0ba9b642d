#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <iconv.h>

class QIODevice;

// Reads a text file line by line as the export writes it: code page 932
// (Shift-JIS), or UTF-8 when the file starts with a UTF-8 byte order mark
// or is valid UTF-8. A line ends with CR LF, LF or CR alone, as editors
// save it. Lines stay bytes until a field is decoded, so a bad byte can be
// named by its field; memory stays bounded by the longest line allowed.
class Cp932Reader
{
public:
    enum class Encoding { Cp932, Utf8 };
    static constexpr qint64 MaxLineBytes = 64 * 1024;

    // Reads the whole device once to choose the encoding, then rewinds it.
    // The device must be open and seekable. Throws AppError.
    explicit Cp932Reader(QIODevice *in);
    ~Cp932Reader();
    Cp932Reader(const Cp932Reader &) = delete;
    Cp932Reader &operator=(const Cp932Reader &) = delete;

    Encoding encoding() const { return m_encoding; }

    // The next line without its end; false after the last line. Throws
    // AppError for a line longer than MaxLineBytes or a read failure.
    bool readLine(QByteArray &line);
    // The number of the line readLine() gave last, from 1.
    qint64 lineNumber() const { return m_lineNumber; }

    // False when the bytes are not text in the file's encoding; a NUL byte
    // is not text either.
    bool decode(QByteArrayView bytes, QString &text);

private:
    void chooseEncoding();
    void fill();

    QIODevice *m_in;
    iconv_t m_converter;
    Encoding m_encoding = Encoding::Cp932;
    qint64 m_lineNumber = 0;
    QByteArray m_buffer; // one field's UTF-16
    QByteArray m_pending; // bytes read and not yet given as lines, from m_pos
    qsizetype m_pos = 0;
    bool m_atEnd = false;
};
