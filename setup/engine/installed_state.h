#pragma once
// Probes of what an earlier installation left in the user's profile. They
// never fail: whatever cannot be read counts as absent.
#include <string>
#include <string_view>

namespace vx {

// %LOCALAPPDATA%\Programs\VANTORIX; the relative Programs\VANTORIX when the
// variable is unset or empty.
std::string defaultDir();

struct InstalledInfo {
  std::string location;  // InstallLocation
  std::string version;   // DisplayVersion
};

// From the current uninstall entry or, only when that key cannot be opened,
// from the former one.
InstalledInfo installedInfo();

// InstallLocation of the former uninstall entry, or empty text when there
// is none. An installation moved from there and cut off before its clean-up
// leaves that entry beside the current one.
std::string formerLocation();

// Whether the folder holds an entry named VANTORIX.lnk or CELDRIK.lnk, links
// followed: a symbolic link of that name whose target is missing is none.
bool linkExists(std::string_view folder);

}  // namespace vx
