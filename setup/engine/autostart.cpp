#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

#include "common/handles.h"
#include "common/product.h"
#include "common/registry.h"
#include "common/registry_writer.h"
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
Result<RegistryWriter> openRunKeyForWriting(bool create) {
  return create ? RegistryWriter::create(HKEY_CURRENT_USER, kRunKey, KEY_SET_VALUE)
                : RegistryWriter::open(HKEY_CURRENT_USER, kRunKey, KEY_SET_VALUE);
}

Result<RegistryWriter> openSwitchKey() {
  return RegistryWriter::open(HKEY_CURRENT_USER, kSwitchKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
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
  Result<RegistryWriter> key = openSwitchKey();
  if (!key.ok())
    return;  // no switch anywhere: nothing is switched off
  std::optional<std::vector<std::uint8_t>> mark = readMark(key->key(), name);
  // Left switched off, Windows does not start the program; the value itself
  // is written, and the checklist tells the user.
  if (mark && switchedOffMark(*mark))
    bestEffort(key->deleteValue(name));
}

// The switch goes with the entry from the former name to the new one, as
// the user set it: a mark of the former name's takes the new name, and
// without one a mark left under the new name goes, so the new entry is on
// exactly when the former one was.
void moveSwitchFromFormerName() {
  Result<RegistryWriter> key = openSwitchKey();
  if (!key.ok())
    return;  // no switch anywhere: both entries are on
  std::optional<std::vector<std::uint8_t>> mark = readMark(key->key(), kFormerRunValue);
  // A mark that cannot go or move leaves the switch as Windows last showed
  // it: the installation does not depend on it.
  if (!mark) {
    bestEffort(key->deleteValue(kRunValue));
    return;
  }
  // The former mark goes only once the new one holds the user's choice.
  if (key->writeBytes(kRunValue, *mark).ok())
    bestEffort(key->deleteValue(kFormerRunValue));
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
  Result<RegistryWriter> key = openRunKeyForWriting(autostart);
  if (!key.ok())
    return;  // a Run key the user may not open: start with Windows stays as it is
  bool moves = autostart && entryMovesFromFormerName();
  // Each write and delete is best effort: the checklist reports what
  // Windows will start, whatever of this took effect.
  if (autostart)
    bestEffort(key->writeText(kRunValue, autostartCommand(executable)));
  else
    bestEffort(key->deleteValue(kRunValue));
  bestEffort(key->deleteValue(kFormerRunValue));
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
