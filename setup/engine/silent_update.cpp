#include <windows.h>

#include <optional>
#include <string>

#include "common/known_folders.h"
#include "common/path.h"
#include "common/process.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/autostart.h"
#include "engine/install.h"
#include "engine/install_lock.h"
#include "engine/installed_path.h"
#include "engine/installed_state.h"
#include "engine/silent_update.h"

namespace vx {

namespace {

constexpr DWORD kPauseBeforeUpdateMs = 1500;

bool linkIn(const std::optional<std::string>& folder) {
  return folder && linkExists(*folder);
}

InstallOptions earlierChoices() {
  InstallOptions options;
  options.dir = installedInfo().location;
  if (options.dir.empty())
    options.dir = defaultDir();
  options.startMenu = linkIn(programsFolder());
  options.desktop = linkIn(desktopFolder());
  // An entry the user switched off stays, and stays switched off.
  options.autostart = autostartRegistered();
  options.keepAutostartSwitch = true;
  return options;
}

}  // namespace

InstallOutcome silentInstall(const InstallContext& context, InstalledPath& installedPath) {
  try {
    // The choices are read under the lock too: an installation under way
    // may be moving them (a new folder, shortcuts, autostart).
    InstallLock lock;
    InstallOptions options = earlierChoices();
    Sleep(kPauseBeforeUpdateMs);
    InstallOutcome outcome = install(options, context);
    if (!outcome.ok())
      return outcome;
    installedPath.set(outcome.value());
    // The update itself succeeded; a start that fails is not worth a box.
    std::string executable = installedPath.get();
    bestEffort(startDetached(executable, {}, parentPath(executable)));
    return executable;
  } catch (...) {
    // Without a window, a failure nobody is shown would look like success.
    return escapedFailure();
  }
}

}  // namespace vx
