#include <cstdio>

#include "common/product.h"
#include "common/registry_writer.h"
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
  Result<RegistryWriter> entry =
      RegistryWriter::create(HKEY_CURRENT_USER, kUninstallKey, KEY_ALL_ACCESS);
  if (!entry.ok())
    return entry.failure();
  // A value that cannot be written leaves the entry with the others: Windows
  // still lists it, and the checklist says what it finds there.
  for (const EntryValue& value : values) {
    bestEffort(value.type == REG_DWORD ? entry->writeNumber(value.name, value.number)
                                       : entry->writeText(value.name, value.text));
  }
  return Status::success();
}

}  // namespace vx
