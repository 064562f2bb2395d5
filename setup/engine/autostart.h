#pragma once
// Start with Windows: the program's value in the user's Run key, and the
// on/off switch that Windows keeps for it apart from the value (Task
// Manager's Startup tab, Settings' Startup apps). Everything the program
// writes, reads or checks there goes through here.
#include <cstdint>
#include <span>
#include <string>

namespace vx {

// The value as it must read when start with Windows is on: the executable's
// path in double quotes.
std::string autostartCommand(const std::string& executable);

// What turning autostart on does with the user's switch: the user asking
// for it now overrides having switched it off before; the silent update
// repeats earlier choices and leaves the switch as it finds it.
enum class AutostartSwitch { FollowChoice, KeepAsFound };

// Writes the value or deletes it, and always deletes the former name's
// value. Where turning it on moves the entry from the former name, the
// user's switch moves with it. Turning it on with FollowChoice also removes
// a switched-off mark, so that Windows really starts the program. The Run
// key is created when missing only to turn autostart on. Best effort;
// reports nothing.
void applyAutostart(bool autostart, const std::string& executable,
                    AutostartSwitch mark = AutostartSwitch::FollowChoice);

// Whether Windows starts the program: a text value exists under either
// name, whatever it holds, and the user has not switched that entry off.
bool autostartOn();

// Whether a text value exists under either name, switched off or not: what
// the silent update repeats.
bool autostartRegistered();

// Whether the value reads exactly as autostartCommand(executable) and is not
// switched off: the choice really takes effect for this executable.
bool autostartPointsAt(const std::string& executable);

// The switch's value for a Run entry, REG_BINARY and named like the entry:
// its first byte is odd while the user has switched the entry off (the rest
// records when). No bytes, or an even first byte: on.
bool switchedOffMark(std::span<const std::uint8_t> data);

}  // namespace vx
