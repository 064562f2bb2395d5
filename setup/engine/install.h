#pragma once
// The one procedure that installs VANTORIX for the current user, or updates
// an installation in place.
#include <chrono>
#include <string>
#include <string_view>

#include "common/status.h"
#include "engine/powershell.h"

namespace vx {

struct InstallOptions {
  std::string dir;  // as typed or picked; may be empty or padded with blanks
  bool desktop = false;
  bool startMenu = false;
  bool autostart = false;
};

// Runs the stages in order, announcing each through `step`. Ends with one of
// four German messages, or with success, after which installedPath() holds
// the executable's path. No stage is undone when a later one fails. Each
// shortcut's PowerShell run may take `shortcutTimeLimit` at most.
Status install(const InstallOptions& options,
               std::chrono::milliseconds shortcutTimeLimit = kShortcutTimeLimit);

// For a catch block around install(): the message of what escaped it, so no
// failure goes unreported. An exception's own text where it has one.
std::string escapedFailureMessage();

// Sends the progress event and pauses, also when no page listens.
void step(int pct, std::string_view msg);

}  // namespace vx
