#pragma once
// The values the "Apps & Features" entry holds after an installation, in the
// order they are written. The table itself is uninstall-entry.json beside
// this file, which the end-to-end tests read as well; a test fills in what
// differs from run to run.
#include <windows.h>

#include <string>
#include <vector>

namespace vx::test {

struct ExpectedValue {
  std::string name;
  DWORD type = REG_NONE;  // REG_SZ or REG_DWORD
  std::string text;       // for REG_SZ
  DWORD number = 0;       // for REG_DWORD
};

// What the table leaves open: the installed program, its folder, the product
// site, the install date (eight digits) and the estimated size in KiB.
struct EntryFacts {
  std::string exe;
  std::string folder;
  std::string site;
  std::string date;
  DWORD kib = 0;
};

std::vector<ExpectedValue> expectedUninstallEntry(const EntryFacts& facts);

// Today's local date as the entry writes it, eight digits.
std::string todayStamp();

// Checks each expected value, name by name, against the key under
// HKEY_CURRENT_USER.
void checkRegistryValues(const std::string& key, const std::vector<ExpectedValue>& expected);

}  // namespace vx::test
