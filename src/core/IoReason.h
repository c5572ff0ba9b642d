#pragma once
#include <QString>

class QIODevice;

// Why a write or a file operation failed, in Japanese with the system's
// words after it: the device's own text, or, for an open file, the system's
// reason for the last failed call where the device has none. A short write leaves the device without a text of
// its own ("Unknown error") while the call after it set errno.
QString ioReason(const QIODevice &device, int savedErrno);
