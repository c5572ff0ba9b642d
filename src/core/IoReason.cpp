#include "core/IoReason.h"

#include "core/ErrorText.h"

#include <QFileDevice>

QString ioReason(const QIODevice &device, int savedErrno)
{
    const QString text = device.errorString();
    // errno speaks for an open file's own system calls only.
    const bool file = qobject_cast<const QFileDevice *>(&device) && device.isOpen();
    if (file && (text.isEmpty() || text == QLatin1String("Unknown error")) && savedErrno != 0)
        return ErrorText::ofErrno(savedErrno);
    return ErrorText::ofText(text);
}
