#pragma once

namespace report {

// The program's Japanese face is not on this system; its fixed-pitch
// counterpart keeps the half- and full-width cells the layouts rely on.
// Safe to call more than once.
void installFontSubstitutes();

} // namespace report
