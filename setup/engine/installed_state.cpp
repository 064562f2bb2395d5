#include "engine/installed_state.h"

#include <windows.h>

#include "common/path.h"
#include "common/product.h"
#include "common/registry.h"
#include "common/text.h"

namespace vx {

namespace {

std::string environmentVariable(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0)
    return {};
  std::wstring value(size, L'\0');
  DWORD got = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(got < size ? got : 0);
  return toUtf8(value);
}

}  // namespace

std::string defaultDir() {
  return joinPath({environmentVariable(L"LOCALAPPDATA"), "Programs", kProductName});
}

InstalledInfo installedInfo() {
  RegKey key = openKeyForReading(HKEY_CURRENT_USER, kUninstallKey);
  if (!key)
    key = openKeyForReading(HKEY_CURRENT_USER, kFormerUninstallKey);
  if (!key)
    return {};
  return {readText(key.get(), "InstallLocation"), readText(key.get(), "DisplayVersion")};
}

bool linkExists(std::string_view folder) {
  for (std::string_view name : {kLinkName, kFormerLinkName}) {
    std::wstring path = toWide(joinPath({folder, name}));
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
      return true;
  }
  return false;
}

bool autostartOn() {
  RegKey key = openKeyForReading(HKEY_CURRENT_USER, kRunKey);
  if (!key)
    return false;
  return readTextValue(key.get(), kRunValue) || readTextValue(key.get(), kFormerRunValue);
}

}  // namespace vx
