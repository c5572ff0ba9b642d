#pragma once
#include <QLatin1String>

// The log's file name, in the working directory. Its own header, so the
// command line (and the manual page made from it) names the file without
// the store.
inline constexpr QLatin1String LogFileName{"SQDB.DB"};
