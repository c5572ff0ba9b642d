#pragma once
#include "print/engine/Definition.h"

namespace report {

// The program's own report definition, built into the library; it stays in
// force when no template file is there to replace it.
Definition builtinDefinition();

} // namespace report
