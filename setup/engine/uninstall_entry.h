#pragma once
// The per-user entry in "Apps & Features".
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace vx {

struct EntryValue {
  std::string name;
  DWORD type;        // REG_SZ or REG_DWORD
  std::string text;  // for REG_SZ
  DWORD number = 0;  // for REG_DWORD
};

// The entry's twelve values, in the order they are written.
// `installDate` is the local date as YYYYMMDD.
std::vector<EntryValue> uninstallEntryValues(std::string_view executable, std::string_view folder,
                                             std::uint64_t imageSize, std::string_view installDate);

// Today's local date as eight digits, YYYYMMDD.
std::string localDateStamp();

// Creates or opens the entry's key and writes the values into it, leaving
// values it does not name alone. Fails only when the key cannot be had;
// each value is written on a best-effort basis.
Status writeUninstallEntry(const std::vector<EntryValue>& values);

}  // namespace vx
