#pragma once
#include <QByteArray>
#include <QStringEncoder>
#include <QStringList>

// Lines as a CSV file in code page 932 carries them, each ended by CR LF.
// Only for characters that Shift_JIS and code page 932 share: the rows that
// need the code page's own characters write their bytes out by hand.
inline QByteArray cp932(const QStringList &lines)
{
    QByteArray out;
    QStringEncoder encoder("Shift_JIS");
    for (const QString &text : lines)
        out += QByteArray(encoder(text)) + "\r\n";
    return out;
}
