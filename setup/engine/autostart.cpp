#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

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
constexpr std::string_view kSwitchKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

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

// The switch's bytes; nothing when the value is missing, unreadable or not
// binary.
std::optional<std::vector<std::uint8_t>> readMark(HKEY key, std::string_view name) {
  std::wstring wname = toWide(name);
  DWORD type = 0;
  DWORD size = 0;
  if (!key ||
      RegQueryValueExW(key, wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return std::nullopt;
  std::vector<std::uint8_t> data(size);
  if (RegQueryValueExW(key, wname.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return std::nullopt;
  data.resize(size);
  return data;
}

bool switchedOff(std::string_view name) {
  RegKey key = openKeyForReading(HKEY_CURRENT_USER, kSwitchKey);
  std::optional<std::vector<std::uint8_t>> mark = readMark(key.get(), name);
  return mark && switchedOffMark(*mark);
}

// Only a switched-off mark goes: Windows reads a missing one as on, and an
// "on" mark is left as the user's own.
void removeSwitchedOffMark(std::string_view name) {
  RegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, toWide(kSwitchKey).c_str(), 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, key.put()) != ERROR_SUCCESS)
    return;
  std::optional<std::vector<std::uint8_t>> mark = readMark(key.get(), name);
  if (mark && switchedOffMark(*mark))
    deleteValue(key.get(), name);
}

// The switch goes with the entry from the former name to the new one, as
// the user set it: a mark of the former name's takes the new name, and
// without one a mark left under the new name goes, so the new entry is on
// exactly when the former one was.
void moveSwitchFromFormerName() {
  RegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, toWide(kSwitchKey).c_str(), 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, key.put()) != ERROR_SUCCESS)
    return;
  std::optional<std::vector<std::uint8_t>> mark = readMark(key.get(), kFormerRunValue);
  if (!mark) {
    deleteValue(key.get(), kRunValue);
    return;
  }
  if (RegSetValueExW(key.get(), toWide(kRunValue).c_str(), 0, REG_BINARY, mark->data(),
                     static_cast<DWORD>(mark->size())) == ERROR_SUCCESS)
    deleteValue(key.get(), kFormerRunValue);
}

// Whether turning autostart on now moves the entry from the former name: the
// former value is there and no value of the new name yet.
bool entryMovesFromFormerName() {
  RegKey key = openRunKeyForReading();
  return key && !readTextValue(key.get(), kRunValue) && readTextValue(key.get(), kFormerRunValue);
}

bool startsUnderName(HKEY runKey, std::string_view name) {
  return readTextValue(runKey, name) && !switchedOff(name);
}

}  // namespace

std::string autostartCommand(const std::string& executable) {
  return "\"" + executable + "\"";
}

void applyAutostart(bool autostart, const std::string& executable, AutostartSwitch mark) {
  RegKey key = openRunKeyForWriting(autostart);
  if (!key)
    return;
  bool moves = autostart && entryMovesFromFormerName();
  if (autostart)
    writeText(key.get(), kRunValue, autostartCommand(executable));
  else
    deleteValue(key.get(), kRunValue);
  deleteValue(key.get(), kFormerRunValue);
  if (moves)
    moveSwitchFromFormerName();
  if (autostart && mark == AutostartSwitch::FollowChoice)
    removeSwitchedOffMark(kRunValue);
}

bool autostartOn() {
  RegKey key = openRunKeyForReading();
  if (!key)
    return false;
  return startsUnderName(key.get(), kRunValue) || startsUnderName(key.get(), kFormerRunValue);
}

bool autostartRegistered() {
  RegKey key = openRunKeyForReading();
  if (!key)
    return false;
  return readTextValue(key.get(), kRunValue) || readTextValue(key.get(), kFormerRunValue);
}

bool autostartPointsAt(const std::string& executable) {
  RegKey key = openRunKeyForReading();
  std::optional<std::string> value = readTextValue(key.get(), kRunValue);
  return value && *value == autostartCommand(executable) && !switchedOff(kRunValue);
}

bool switchedOffMark(std::span<const std::uint8_t> data) {
  return !data.empty() && (data[0] & 1) != 0;
}

}  // namespace vx
