#pragma once
#include <QByteArray>
#include <QString>

// One untrusted template file through the report engine: read, and when it
// reads, built over a few record rows. Returns an empty text when all went
// as the engine promises, else what broke the promise.
namespace TemplateInput {

QString exercise(const QByteArray &bytes);

} // namespace TemplateInput
