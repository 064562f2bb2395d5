#pragma once
// Updating the installed application without any window.

namespace vx {

// Repeats the user's earlier choices (folder, shortcuts, autostart) as found
// on the machine, installs over them, then starts the updated application;
// on failure shows one message box instead. Runs on the calling thread.
void silentInstall();

}  // namespace vx
