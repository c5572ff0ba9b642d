#pragma once
#include "store/Tdm.h"

#include <QList>
#include <QString>
#include <optional>

// The file's dictionary rows of the record table against the record
// description. Saves fill their values in the description's order and the
// statements name the columns in the dictionary's order, so the two must
// agree row by row: name, position and stored kind.
namespace DictionaryCheck {

// The first row that differs, told in Japanese with its position and both
// columns; nothing when the rows are the description. Names compare as
// SQLite does, without case; "nchar" and "varchar" are both text.
std::optional<QString> firstDifference(const QList<DictColumn> &rows);

} // namespace DictionaryCheck
