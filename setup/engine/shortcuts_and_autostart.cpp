#include "engine/shortcuts_and_autostart.h"

#include <windows.h>

#include "common/handles.h"
#include "common/path.h"
#include "common/product.h"
#include "common/text.h"

namespace vx {

std::vector<std::string> shortcutList(bool startMenu, bool desktop,
                                      const std::optional<std::string>& programs,
                                      const std::optional<std::string>& desktopFolder) {
  std::vector<std::string> links;
  if (startMenu && programs)
    links.push_back(joinPath({*programs, kLinkName}));
  if (desktop && desktopFolder)
    links.push_back(joinPath({*desktopFolder, kLinkName}));
  return links;
}

std::string shortcutWarning(const std::string& link) {
  return "Verknüpfung fehlgeschlagen: " + lastElement(parentPath(link));
}

std::string autostartCommand(const std::string& executable) {
  return "\"" + executable + "\"";
}

void applyAutostart(bool autostart, const std::string& executable) {
  RegKey key;
  std::wstring runKey = toWide(kRunKey);
  // Turning autostart on must not fail on a profile that has no Run key
  // yet; turning it off has nothing to delete there.
  LONG rc =
      autostart
          ? RegCreateKeyExW(HKEY_CURRENT_USER, runKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE, nullptr, key.put(), nullptr)
          : RegOpenKeyExW(HKEY_CURRENT_USER, runKey.c_str(), 0, KEY_SET_VALUE, key.put());
  if (rc != ERROR_SUCCESS)
    return;
  if (autostart) {
    std::wstring command = toWide(autostartCommand(executable));
    RegSetValueExW(key.get(), toWide(kRunValue).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  } else {
    RegDeleteValueW(key.get(), toWide(kRunValue).c_str());
  }
  RegDeleteValueW(key.get(), toWide(kFormerRunValue).c_str());
}

}  // namespace vx
