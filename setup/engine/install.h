#pragma once
// The one procedure that installs VANTORIX for the current user, or updates
// an installation in place.
#include <chrono>
#include <string>
#include <string_view>

#include "common/result.h"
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

// The ways an installation ends. Support and the tests tell them apart by
// these; the user reads each failure's German message.
enum class InstallEnding {
  Installed,
  FolderNotMade,          // stage 15: "Ordner … lässt sich nicht anlegen: …"
  ExecutableNotWritten,   // stage 30: "VANTORIX.exe lässt sich nicht schreiben: …"
  PreviousVersionLocked,  // stage 30: "Alte Version ist noch gesperrt. …"
  UninstallEntryFailed,   // stage 55: "Windows-Eintrag fehlgeschlagen: …"
  Unexpected,             // anything else that stopped it
};

// The ending as the debugger output names it: "the old version stayed
// locked".
std::string_view endingName(InstallEnding ending);

// An installation that did not end with Installed: how it ended, and the
// user's message, with the code of the call that failed where one did.
struct InstallFailure {
  InstallEnding ending;
  Status status;
};

// The installed executable's path, or how the installation failed.
using InstallOutcome = Result<std::string, InstallFailure>;

InstallEnding endingOf(const InstallOutcome& outcome);

// Runs the stages in order, announcing each through `step`. No stage is
// undone when a later one fails. Each shortcut's PowerShell run may take
// `shortcutTimeLimit` at most. Its caller keeps the path of a success where
// others read it.
InstallOutcome install(const InstallOptions& options, const InstallContext& context,
                       std::chrono::milliseconds shortcutTimeLimit = kShortcutTimeLimit);

// For a catch block around install(): what escaped it, as an Unexpected
// ending, so no failure goes unreported. Its message is the exception's own
// text where it has one.
InstallFailure escapedFailure();

// Sends the progress event, lets the context's hook see the stage, and pauses
// for the context's pace, also when no page listens.
void step(const InstallContext& context, int pct, std::string_view msg);

}  // namespace vx
