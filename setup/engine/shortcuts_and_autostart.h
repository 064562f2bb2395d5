#pragma once
// The user's choices beyond the files: shortcuts and start with Windows.
#include <optional>
#include <string>
#include <vector>

namespace vx {

// The shortcut files to make, Start menu first, then desktop; a chosen
// shortcut whose folder did not resolve is left out.
std::vector<std::string> shortcutList(bool startMenu, bool desktop,
                                      const std::optional<std::string>& programs,
                                      const std::optional<std::string>& desktopFolder);

// The warning for a shortcut that could not be made, naming its folder.
std::string shortcutWarning(const std::string& link);

// Writes the autostart value (the quoted executable path) or deletes it, and
// always deletes the former name's value. Best effort; reports nothing.
void applyAutostart(bool autostart, const std::string& executable);

// The autostart value as it must read when start with Windows is on.
std::string autostartCommand(const std::string& executable);

}  // namespace vx
