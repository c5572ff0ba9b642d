#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

#include "print/engine/Definition.h"

namespace report {

// Either a definition or one error that names the line where reading
// stopped. `missing` tells a file that does not exist from one that fails.
struct ReadResult
{
    std::optional<Definition> definition;
    QString error;
    bool missing = false;
};

ReadResult readTemplate(const QByteArray &bytes);
ReadResult readTemplateFile(const QString &path);

} // namespace report
