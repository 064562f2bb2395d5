#include "engine/verification.h"

#include <windows.h>

#include "common/file_info.h"
#include "common/handles.h"
#include "common/product.h"
#include "common/registry.h"
#include "common/text.h"
#include "engine/installed_state.h"
#include "engine/shortcuts_and_autostart.h"

namespace vx {

namespace {

// On only when the value really points at the installed executable.
bool autostartPointsAt(const std::string& executable) {
  RegKey key = openKeyForReading(HKEY_CURRENT_USER, kRunKey);
  std::optional<std::string> value = readTextValue(key.get(), kRunValue);
  return value && *value == autostartCommand(executable);
}

}  // namespace

std::string shortcutCheckName(const std::string& link) {
  return foldCase(link).find("desktop") != std::string::npos ? "Verknüpfung auf dem Desktop"
                                                             : "Verknüpfung im Startmenü";
}

std::vector<CheckItem> verifyInstallation(const VerificationInput& input) {
  std::vector<CheckItem> items;
  items.push_back({"VANTORIX.exe installiert", fileSize(input.executable) == input.imageSize});
  items.push_back(
      {"Eintrag in Windows „Apps“ (Deinstallieren möglich)", installedInfo().version == kVersion});
  for (const std::string& link : input.shortcuts) {
    items.push_back({shortcutCheckName(link), pathExists(link)});
  }
  if (input.autostart) {
    items.push_back({"Startet mit Windows", autostartPointsAt(input.executable)});
  }
  return items;
}

}  // namespace vx
