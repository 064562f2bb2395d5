#pragma once
// A clean profile for one installation test: no uninstall entries, no
// autostart values and no shortcuts of either name, our powershell.exe first
// on PATH, and a recorder in place of the window. Restored at scope exit.
#include <memory>
#include <optional>
#include <string>

#include "support/event_recorder.h"
#include "support/registry_fixture.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace vx::test {

class CleanProfile {
 public:
  CleanProfile();
  ~CleanProfile();

  const TempDir& temp() const { return temp_; }
  std::string programsLink(const char* name = "VANTORIX.lnk") const;
  std::string desktopLink(const char* name = "VANTORIX.lnk") const;

 private:
  static void removeTraces();
  ScratchKey current_;
  ScratchKey former_;
  TempDir temp_;
  ScopedVariable path_;
};

// The Run key's value under `name`, as text; nothing when missing or not text.
std::optional<std::string> autostartValue(const std::string& name);

// A shell link file begins with its 76-byte header size.
bool isShellLink(const std::string& path);

}  // namespace vx::test
