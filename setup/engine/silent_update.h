#pragma once
// Updating the installed application without any window.
#include "engine/install.h"
#include "engine/install_context.h"
#include "engine/installed_path.h"

namespace vx {

// Repeats the user's earlier choices (folder, shortcuts, autostart) as found
// on the machine, installs over them with `context` (whose window reference
// is empty), keeps the installed executable in `installedPath`, then starts
// it. Runs on the calling thread and shows nothing: every failure, an
// exception included, comes back as the installation's ending, with the
// message for start-up to show.
InstallOutcome silentInstall(const InstallContext& context, InstalledPath& installedPath);

}  // namespace vx
