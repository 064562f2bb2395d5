#include <windows.h>

#include <optional>
#include <string_view>

#include "common/handles.h"
#include "common/product.h"
#include "common/registry.h"
#include "common/text.h"
#include "engine/autostart.h"

namespace vx {

namespace {

constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr std::string_view kRunValue = "VANTORIX";
constexpr std::string_view kFormerRunValue = "CELDRIK";

RegKey openRunKeyForReading() {
  return openKeyForReading(HKEY_CURRENT_USER, kRunKey);
}

// Turning autostart on must not fail on a profile that has no Run key yet;
// turning it off has nothing to delete there.
RegKey openRunKeyForWriting(bool create) {
  RegKey key;
  std::wstring runKey = toWide(kRunKey);
  LONG rc =
      create ? RegCreateKeyExW(HKEY_CURRENT_USER, runKey.c_str(), 0, nullptr,
                               REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.put(), nullptr)
             : RegOpenKeyExW(HKEY_CURRENT_USER, runKey.c_str(), 0, KEY_SET_VALUE, key.put());
  if (rc != ERROR_SUCCESS)
    return RegKey();
  return key;
}

void writeText(HKEY key, std::string_view name, const std::string& text) {
  std::wstring data = toWide(text);
  RegSetValueExW(key, toWide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                 static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void deleteValue(HKEY key, std::string_view name) {
  RegDeleteValueW(key, toWide(name).c_str());
}

}  // namespace

std::string autostartCommand(const std::string& executable) {
  return "\"" + executable + "\"";
}

void applyAutostart(bool autostart, const std::string& executable) {
  RegKey key = openRunKeyForWriting(autostart);
  if (!key)
    return;
  if (autostart)
    writeText(key.get(), kRunValue, autostartCommand(executable));
  else
    deleteValue(key.get(), kRunValue);
  deleteValue(key.get(), kFormerRunValue);
}

bool autostartOn() {
  RegKey key = openRunKeyForReading();
  if (!key)
    return false;
  return readTextValue(key.get(), kRunValue) || readTextValue(key.get(), kFormerRunValue);
}

bool autostartPointsAt(const std::string& executable) {
  RegKey key = openRunKeyForReading();
  std::optional<std::string> value = readTextValue(key.get(), kRunValue);
  return value && *value == autostartCommand(executable);
}

}  // namespace vx
