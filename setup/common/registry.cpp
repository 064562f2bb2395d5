#include <vector>

#include "common/registry.h"
#include "common/text.h"

namespace vx {

RegKey openKeyForReading(HKEY root, std::string_view subkey) {
  RegKey key;
  if (RegOpenKeyExW(root, toWide(subkey).c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) {
    key.reset();
  }
  return key;
}

std::optional<std::string> readTextValue(HKEY key, std::string_view name) {
  if (!key)
    return std::nullopt;
  std::wstring wname = toWide(name);
  // The value may grow between the size query and the read; retry until it fits.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ)
      return std::nullopt;
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = size;
    LONG rc = RegQueryValueExW(key, wname.c_str(), nullptr, &type,
                               reinterpret_cast<BYTE*>(data.data()), &got);
    if (rc == ERROR_MORE_DATA)
      continue;
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
      return std::nullopt;
    std::wstring_view text(data.data(), got / sizeof(wchar_t));
    return toUtf8(text.substr(0, text.find(L'\0')));
  }
  return std::nullopt;
}

std::string readText(HKEY key, std::string_view name) {
  return readTextValue(key, name).value_or(std::string());
}

std::optional<DWORD> readDwordValue(HKEY key, std::string_view name) {
  if (!key)
    return std::nullopt;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExW(key, toWide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return std::nullopt;
  return value;
}

}  // namespace vx
