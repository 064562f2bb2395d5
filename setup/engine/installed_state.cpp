#include <windows.h>

#include "common/child_environment.h"
#include "common/file_info.h"
#include "common/path.h"
#include "common/product.h"
#include "common/registry.h"
#include "common/text.h"
#include "engine/installed_state.h"

namespace vx {

std::string defaultDir() {
  return joinPath({environmentVariable("LOCALAPPDATA"), "Programs", kProductName});
}

InstalledInfo installedInfo() {
  RegKey key = openKeyForReading(HKEY_CURRENT_USER, kUninstallKey);
  if (!key)
    key = openKeyForReading(HKEY_CURRENT_USER, kFormerUninstallKey);
  if (!key)
    return {};
  return {readText(key.get(), "InstallLocation"), readText(key.get(), "DisplayVersion")};
}

std::string formerLocation() {
  RegKey key = openKeyForReading(HKEY_CURRENT_USER, kFormerUninstallKey);
  return key ? readText(key.get(), "InstallLocation") : std::string();
}

bool linkExists(std::string_view folder) {
  for (std::string_view name : {kLinkName, kFormerLinkName}) {
    if (pathResolves(joinPath({folder, name})))
      return true;
  }
  return false;
}

}  // namespace vx
