#pragma once
#include <QString>

// The person reads Japanese, while the system, SQLite and Qt give their
// reasons in English whatever the locale: every reason shown passes through
// here. The original words follow in brackets, so a support question can
// still name them.
namespace ErrorText {

// The reason for errno from a failed system call.
QString ofErrno(int error);
// The reason for an SQLite result code, primary or extended, with the
// text SQLite or the driver gave for it.
QString ofSqlite(int resultCode, const QString &original);
// A reason known only as text (a Qt class's errorString, a driver's
// message), recognised by the system's or SQLite's wording. Text that is
// already Japanese passes as it is; any other gets a general sentence.
QString ofText(const QString &original);

} // namespace ErrorText
