// Shortcuts that cannot be renewed during an installation: the warning, the
// run going on, a hanging PowerShell ended, and the former shortcut kept
// where the new one is missing.
#include <doctest/doctest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/text.h"
#include "engine/install.h"
#include "support/fake_powershell.h"
#include "support/install_fixture.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

using namespace vx;
using namespace vx::test;

namespace {

// Processes of our stand-in powershell.exe (a hung one and its child alike).
int powerShellsRunning() {
  int count = 0;
  FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    count += equalsIgnoringCase(toUtf8(entry.szExeFile), "powershell.exe") ? 1 : 0;
  }
  return count;
}

// Ended processes may take a moment to leave the process list.
bool powerShellsGone() {
  for (int polls = 0; polls < 100; ++polls) {
    if (powerShellsRunning() == 0)
      return true;
    Sleep(100);
  }
  return false;
}

}  // namespace

TEST_CASE("a shortcut that cannot be renewed warns, and its folder keeps the former one") {
  struct Case {
    const char* what;
    const char* variable;  // steers our PowerShell
    const char* value;     // nullptr: the variable is unset
    bool renewed;
  };
  const Case cases[] = {
      {"PowerShell works", fake_ps::kExit, nullptr, true},
      {"PowerShell fails", fake_ps::kExit, "1", false},
      {"PowerShell hangs past the limit", fake_ps::kHang, "600000", false},
  };
  for (const Case& c : cases) {
    INFO(c.what);
    CleanProfile profile;
    EventRecorder recorder;
    ScopedVariable steer(c.variable, c.value ? std::optional<std::string>(c.value) : std::nullopt);
    // Earlier shortcuts under the former name in both folders; the user
    // keeps the Start-menu one and no longer wants one on the desktop.
    writeFile(profile.programsLink("CELDRIK.lnk"), "former");
    writeFile(profile.desktopLink("CELDRIK.lnk"), "former");

    Status result = install({profile.temp() / "Apps", false, true, false}, std::chrono::seconds(2));

    REQUIRE(result.ok());
    std::vector<std::string> warnings;
    for (const RecordedEvent& e : recorder.named("warn"))
      warnings.push_back(e.payload.get<std::string>());
    CHECK(warnings == (c.renewed
                           ? std::vector<std::string>{}
                           : std::vector<std::string>{"Verknüpfung fehlgeschlagen: Programs"}));
    CHECK(exists(profile.programsLink("CELDRIK.lnk")) == !c.renewed);
    CHECK_FALSE(exists(profile.desktopLink("CELDRIK.lnk")));
    CHECK(recorder.events().back().name == "progress");
    CHECK(recorder.events().back().payload["pct"] == 100);
    CHECK(powerShellsGone());
  }
}
