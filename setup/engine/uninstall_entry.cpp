#include <cstdio>

#include "common/handles.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/uninstall_entry.h"

namespace vx {

std::vector<EntryValue> uninstallEntryValues(std::string_view executable, std::string_view folder,
                                             std::uint64_t imageSize,
                                             std::string_view installDate) {
  std::string exe(executable);
  auto text = [](const char* name, std::string value) {
    return EntryValue{name, REG_SZ, std::move(value)};
  };
  auto number = [](const char* name, DWORD value) {
    return EntryValue{name, REG_DWORD, {}, value};
  };
  return {
      text("DisplayName", std::string(kProductName)),
      text("DisplayVersion", std::string(kVersion)),
      text("Publisher", std::string(kPublisher)),
      text("DisplayIcon", exe + ",0"),
      text("InstallLocation", std::string(folder)),
      text("UninstallString", "\"" + exe + "\" --uninstall"),
      text("URLInfoAbout", std::string(kWebsite)),
      text("HelpLink", std::string(kWebsite) + "/#anleitung"),
      text("InstallDate", std::string(installDate)),
      number("EstimatedSize", static_cast<DWORD>(imageSize / 1024)),
      number("NoModify", 1),
      number("NoRepair", 1),
  };
}

std::string localDateStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[9];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u", now.wYear % 10000u, now.wMonth % 100u,
                now.wDay % 100u);
  return stamp;
}

Status writeUninstallEntry(const std::vector<EntryValue>& values) {
  RegKey key;
  LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, toWide(kUninstallKey).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
  if (rc != ERROR_SUCCESS) {
    return windowsFailure("HKEY_CURRENT_USER\\" + std::string(kUninstallKey),
                          static_cast<DWORD>(rc));
  }
  for (const EntryValue& value : values) {
    std::wstring name = toWide(value.name);
    if (value.type == REG_DWORD) {
      RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD,
                     reinterpret_cast<const BYTE*>(&value.number), sizeof value.number);
    } else {
      std::wstring data = toWide(value.text);
      RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    }
  }
  return Status::success();
}

}  // namespace vx
