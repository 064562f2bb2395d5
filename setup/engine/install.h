#pragma once
// The one procedure that installs VANTORIX for the current user, or updates
// an installation in place.
#include <chrono>
#include <string>
#include <string_view>

#include "common/status.h"
#include "engine/install_context.h"
#include "engine/powershell.h"

namespace vx {

struct InstallOptions {
  std::string dir;  // as typed or picked; may be empty or padded with blanks
  bool desktop = false;
  bool startMenu = false;
  bool autostart = false;
  // Never from the page: the silent update leaves the user's on/off switch
  // for start with Windows as it finds it.
  bool keepAutostartSwitch = false;
};

// How an installation ended: success with the installed executable's path,
// or one of four German messages and no path.
struct InstallResult {
  Status status;
  std::string executable;
};

// Runs the stages in order, announcing each through `step`. No stage is
// undone when a later one fails. Each shortcut's PowerShell run may take
// `shortcutTimeLimit` at most. Its caller keeps the path of a success where
// others read it.
InstallResult install(const InstallOptions& options, const InstallContext& context,
                      std::chrono::milliseconds shortcutTimeLimit = kShortcutTimeLimit);

// For a catch block around install(): the message of what escaped it, so no
// failure goes unreported. An exception's own text where it has one.
std::string escapedFailureMessage();

// Sends the progress event, lets the context's hook see the stage, and pauses
// for the context's pace, also when no page listens.
void step(const InstallContext& context, int pct, std::string_view msg);

}  // namespace vx
