#pragma once
// Updating the installed application without any window.
#include "common/status.h"

namespace vx {

// Repeats the user's earlier choices (folder, shortcuts, autostart) as found
// on the machine, installs over them, then starts the updated application.
// Runs on the calling thread and shows nothing: every failure, an exception
// included, comes back as a message for start-up to show.
Status silentInstall();

}  // namespace vx
