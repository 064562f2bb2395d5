// The shortcuts the user chose: which files, and what an installation does
// when one cannot be made (the warning, the run going on, a hanging
// PowerShell ended, and the former shortcut kept where the new one is
// missing).
#include <windows.h>

#include <chrono>
#include <doctest/doctest.h>
#include <optional>
#include <string>
#include <tlhelp32.h>
#include <utility>
#include <vector>

#include "common/handles.h"
#include "common/text.h"
#include "engine/install.h"
#include "engine/shortcuts.h"
#include "support/fakes/powershell.h"
#include "support/fixtures/install_context.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

namespace {

// Processes of our stand-in powershell.exe (a hung one and its child alike).
int powerShellsRunning() {
  int count = 0;
  // A fixed picture of all processes at this moment; later changes need a new snapshot.
  FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    // Matched by image name alone, so a genuine PowerShell running at the same time is counted as
    // well.
    count += equalsIgnoringCase(toUtf8(entry.szExeFile), "powershell.exe") ? 1 : 0;
  }
  return count;
}

// Ended processes may take a moment to leave the process list.
bool powerShellsGone() {
  // A hundred polls, 100 ms apart, give the processes about ten seconds to disappear.
  for (int polls = 0; polls < 100; ++polls) {
    if (powerShellsRunning() == 0)
      return true;
    Sleep(100);
  }
  return false;
}

}  // namespace

TEST_CASE("shortcutList holds the chosen shortcuts whose folders resolved, Start menu first") {
  const std::optional<std::string> programs = R"(C:\Users\a\Start Menu\Programs)";
  const std::optional<std::string> desktop = R"(C:\Users\a\Desktop)";
  const std::string inPrograms = R"(C:\Users\a\Start Menu\Programs\VANTORIX.lnk)";
  const std::string onDesktop = R"(C:\Users\a\Desktop\VANTORIX.lnk)";
  struct Case {
    bool startMenu;
    bool desktop;
    std::optional<std::string> programsFolder;
    std::optional<std::string> desktopFolder;
    std::vector<std::string> links;
  };
  // An unresolved folder drops only its own shortcut: the last two rows choose both and each keeps
  // the other one. Where both remain, the order of the list is part of the comparison.
  const Case cases[] = {
      {true, true, programs, desktop, {inPrograms, onDesktop}},
      {false, true, programs, desktop, {onDesktop}},
      {true, false, programs, desktop, {inPrograms}},
      {false, false, programs, desktop, {}},
      {true, true, std::nullopt, desktop, {onDesktop}},
      {true, true, programs, std::nullopt, {inPrograms}},
  };
  for (const Case& c : cases) {
    INFO(c.startMenu, " ", c.desktop, " ", c.programsFolder.has_value(), " ",
         c.desktopFolder.has_value());
    CHECK(shortcutList(c.startMenu, c.desktop, c.programsFolder, c.desktopFolder) == c.links);
  }
}

TEST_CASE("the warning names the folder that should have held the shortcut") {
  // The folder is the last part before the file name, and both kinds of slash separate parts:
  // "C:/Users/a/Start Menu/Programs/VANTORIX.lnk" gives "Programs".
  const std::pair<const char*, const char*> cases[] = {
      {R"(C:\Users\a\Desktop\VANTORIX.lnk)", "Verknüpfung fehlgeschlagen: Desktop"},
      {"C:/Users/a/Start Menu/Programs/VANTORIX.lnk", "Verknüpfung fehlgeschlagen: Programs"},
  };
  for (const auto& [link, warning] : cases) {
    INFO(link);
    CHECK(shortcutWarning(link) == warning);
  }
}

TEST_CASE("a failing shortcut is a warning and the installation goes on") {
  struct Case {
    const char* what;
    const char* variable;
    const char* value;
    bool fileLeft;  // what our PowerShell leaves at the shortcut's path
  };
  const Case cases[] = {
      {"PowerShell fails after writing the file", fake_ps::kExit, "1", true},
      // Without a stop at the first error, Save would still write a shortcut
      // without a target, and PowerShell would exit with 0.
      {"the shortcut's target cannot be set", fake_ps::kFailStep, "TargetPath", false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    CleanProfile profile;
    EventRecorder recorder;
    ScopedVariable failing(c.variable, c.value);
    REQUIRE(install({profile.temp() / "Apps", false, true, false}, testContext(recorder)).ok());

    auto warnings = recorder.named("warn");
    REQUIRE(warnings.size() == 1);
    CHECK(warnings[0].payload == "Verknüpfung fehlgeschlagen: Programs");
    auto checks = recorder.named("checks").at(0).payload;
    REQUIRE(checks.size() == 3);
    CHECK(checks[2]["name"] == "Verknüpfung im Startmenü");
    // The line reports what is there.
    CHECK(exists(profile.programsLink()) == c.fileLeft);
    CHECK(checks[2]["ok"] == c.fileLeft);
    CHECK(recorder.events().back().name == "progress");
  }
}

TEST_CASE("a shortcut that was not chosen is left alone") {
  CleanProfile profile;
  EventRecorder recorder;
  writeFile(profile.desktopLink(), "an earlier shortcut");
  REQUIRE(install({profile.temp() / "Apps", false, true, false}, testContext(recorder)).ok());
  CHECK(readFile(profile.desktopLink()) == "an earlier shortcut");
  auto checks = recorder.named("checks").at(0).payload;
  for (const auto& item : checks)
    CHECK(item["name"] != "Verknüpfung auf dem Desktop");
  CHECK(isShellLink(profile.programsLink()));
}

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

    InstallOutcome result = install({profile.temp() / "Apps", false, true, false},
                                    testContext(recorder), std::chrono::seconds(2));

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
