#pragma once

// How the tests wait. A test waits for the condition it expects, never for
// a time: QTRY_* with this deadline returns as soon as the condition holds,
// so the deadline only has to outlast a two-core machine kept busy by other
// programs.
namespace Waits {

inline constexpr int Deadline = 30000; // milliseconds

// Processes events until the click an access key pressed just before would
// have landed, had a button taken the key; false only when the machine
// stalled past the deadline. For the checks that a key does nothing.
bool pastAccessKeyClick();

} // namespace Waits
