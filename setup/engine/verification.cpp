#include "common/file_info.h"
#include "common/product.h"
#include "common/text.h"
#include "common/user_texts.h"
#include "engine/autostart.h"
#include "engine/installed_state.h"
#include "engine/verification.h"

namespace vx {

std::string shortcutCheckName(const std::string& link) {
  UserText name = foldCase(link).find("desktop") != std::string::npos ? kCheckDesktopShortcut
                                                                      : kCheckStartMenuShortcut;
  return std::string(name.text);
}

std::vector<CheckItem> verifyInstallation(const VerificationInput& input) {
  std::vector<CheckItem> items;
  items.push_back(
      {std::string(kCheckExecutable.text), fileSize(input.executable) == input.imageSize});
  items.push_back({std::string(kCheckUninstallEntry.text), installedInfo().version == kVersion});
  for (const std::string& link : input.shortcuts) {
    items.push_back({shortcutCheckName(link), pathExists(link)});
  }
  if (input.autostart) {
    items.push_back({std::string(kCheckAutostart.text), autostartPointsAt(input.executable)});
  }
  return items;
}

}  // namespace vx
