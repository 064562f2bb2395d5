#include "engine/silent_update.h"

#include <windows.h>

#include <optional>
#include <string>

#include "common/known_folders.h"
#include "common/path.h"
#include "common/process.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/install.h"
#include "engine/installed_state.h"
#include "host/host_state.h"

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
  options.autostart = autostartOn();
  return options;
}

void reportFailure(const std::string& message) {
  std::string text = "Das VANTORIX-Update ist fehlgeschlagen:\n\n" + message +
                     "\n\nLade das Setup auf " + std::string(kWebsite) + " neu herunter.";
  MessageBoxW(nullptr, toWide(text).c_str(), L"VANTORIX Update", MB_OK | MB_ICONERROR);
}

}  // namespace

void silentInstall() {
  InstallOptions options = earlierChoices();
  Sleep(kPauseBeforeUpdateMs);
  Status result = install(options);
  if (!result.ok()) {
    reportFailure(result.message());
    return;
  }
  std::string executable = installedPath().get();
  (void)startDetached(executable, {}, parentPath(executable));
}

}  // namespace vx
