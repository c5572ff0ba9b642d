#pragma once
#include <QHash>

#include "print/engine/Dataset.h"

namespace report {

// Where the build stands when a band prints: what its texts and conditions
// read.
struct PrintState
{
    QHash<const Dataset *, int> rows; // the current row of each dataset; -1: none
    int page = 1;
    int totalPages = 0; // 0 until the page count is known
    int line = 0; // the data row number from 1; 0 before the first row
    int lineInGroup = 0;
};

} // namespace report
