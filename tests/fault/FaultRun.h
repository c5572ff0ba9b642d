#pragma once
#include <QtGlobal>

// The seed and the length of a fault run: fixed for the test command, and
// raised from the environment for a longer run (BPLG_FAULT_SEED,
// BPLG_FAULT_KILLS, BPLG_FAULT_KEYS).
namespace FaultRun {

inline int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace FaultRun
