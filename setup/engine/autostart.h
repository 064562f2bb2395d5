#pragma once
// Start with Windows: the program's value in the user's Run key. Everything
// the program writes, reads or checks there goes through here.
#include <string>

namespace vx {

// The value as it must read when start with Windows is on: the executable's
// path in double quotes.
std::string autostartCommand(const std::string& executable);

// Writes the value or deletes it, and always deletes the former name's
// value. The Run key is created when missing only to turn autostart on.
// Best effort; reports nothing.
void applyAutostart(bool autostart, const std::string& executable);

// Whether a text value exists under either name, whatever it holds: an
// earlier installation's choice.
bool autostartOn();

// Whether the value reads exactly as autostartCommand(executable): the
// choice really took effect for this executable.
bool autostartPointsAt(const std::string& executable);

}  // namespace vx
