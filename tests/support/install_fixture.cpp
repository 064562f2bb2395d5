#include <windows.h>

#include "common/child_environment.h"
#include "common/handles.h"
#include "common/known_folders.h"
#include "common/registry.h"
#include "support/build_paths.h"
#include "support/install_fixture.h"

namespace vx::test {

namespace {

// Literals, not the program's constants: see registry_fixture.h.
constexpr const char* kRunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::string withFakePowerShell() {
  std::string path = environmentVariable("PATH");
  return buildPath("test-programs/fake-powershell") + (path.empty() ? "" : ";" + path);
}

}  // namespace

CleanProfile::CleanProfile()
    : current_("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VANTORIX"),
      former_("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CELDRIK"),
      path_("PATH", withFakePowerShell()) {
  removeTraces();
}

CleanProfile::~CleanProfile() {
  removeTraces();
}

void CleanProfile::removeTraces() {
  deleteValue(kRunKeyPath, "VANTORIX");
  deleteValue(kRunKeyPath, "CELDRIK");
  for (const auto& folder : {programsFolder(), desktopFolder()}) {
    if (!folder)
      continue;
    makeDirectory(*folder);
    for (const char* name : {"VANTORIX.lnk", "CELDRIK.lnk"}) {
      DeleteFileW(toWide(*folder + "\\" + name).c_str());
    }
  }
}

std::string CleanProfile::programsLink(const char* name) const {
  return *programsFolder() + "\\" + name;
}

std::string CleanProfile::desktopLink(const char* name) const {
  return *desktopFolder() + "\\" + name;
}

std::optional<std::string> autostartValue(const std::string& name) {
  RegKey key = openKeyForReading(HKEY_CURRENT_USER, kRunKeyPath);
  return readTextValue(key.get(), name);
}

bool isShellLink(const std::string& path) {
  if (!exists(path) || isDirectory(path))
    return false;
  std::string content = readFile(path);
  return content.size() > 76 && content.compare(0, 4, std::string("L\0\0\0", 4)) == 0;
}

}  // namespace vx::test
