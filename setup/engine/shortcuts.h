#pragma once
// The shortcuts the user chose: which files, and making them.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "channel/event_channel.h"

namespace vx {

// The shortcut files to make, Start menu first, then desktop; a chosen
// shortcut whose folder did not resolve is left out.
std::vector<std::string> shortcutList(bool startMenu, bool desktop,
                                      const std::optional<std::string>& programs,
                                      const std::optional<std::string>& desktopFolder);

// The warning for a shortcut that could not be made, naming its folder.
std::string shortcutWarning(const std::string& link);

// Makes each shortcut to the executable, in order. A shortcut that cannot be
// made is a warning to the page through `window`, never a failure; the
// folders of those are returned, where a former shortcut is all the user has.
std::vector<std::string> makeShortcuts(const std::vector<std::string>& links,
                                       const std::string& executable, const std::string& folder,
                                       std::chrono::milliseconds timeLimit,
                                       const WindowReference& window);

}  // namespace vx
