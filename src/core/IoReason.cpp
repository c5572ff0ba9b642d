#include "core/IoReason.h"

#include "core/ErrorText.h"

#include <QFileDevice>

QString ioReason(const QIODevice &device, int savedErrno)
{
    const QString text = device.errorString();
    // errno speaks for an open file's own system calls only; there it is
    // the reason, where Qt has only "Unknown error" (translated or not).
    const bool file = qobject_cast<const QFileDevice *>(&device) && device.isOpen();
    if (file && savedErrno != 0)
        return ErrorText::ofErrno(savedErrno);
    return ErrorText::ofText(text);
}
