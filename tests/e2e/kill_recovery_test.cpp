// The real setup program ended without warning (TerminateProcess, as a crash
// or a power cut would end it) at each stage of a silent update, then run
// again: the second run always leaves a complete, consistent installation.
#include <windows.h>

#include <doctest/doctest.h>
#include <optional>
#include <string>

#include "common/handles.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/running_instances.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/expected_uninstall_entry.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

namespace {

// An earlier installation in a folder of the user's choice, with a Start-menu
// shortcut, no Desktop shortcut, and autostart: the choices an update repeats.
struct EarlierInstallation {
  explicit EarlierInstallation(const CleanProfile& profile)
      : folder(profile.temp() / "Apps\\VANTORIX"), exe(folder + "\\VANTORIX.exe") {
    makeDirectory(profile.temp() / "Apps");
    makeDirectory(folder);
    copyStandIn(folder, "VANTORIX.exe");
    FileHandle file(
        CreateFileW(toWide(exe).c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), "an earlier build", 16, &written, nullptr);
    setText(uninstallKey(), "InstallLocation", folder);
    setText(uninstallKey(), "DisplayVersion", "2.1.0");
    writeFile(profile.programsLink(), "an earlier shortcut");
    setText(runKey(), "VANTORIX", "\"" + exe + "\"");
  }
  std::string folder;
  std::string exe;
};

void checkUninstallEntry(const std::string& folder, const std::string& exe, DWORD size) {
  // Killed and run again, the program may have written the date on either
  // side of midnight: eight digits is all that can be asked of it.
  RegValue date = readValue(uninstallKey(), "InstallDate");
  CHECK(date.text.size() == 8);
  CHECK(date.text.find_first_not_of("0123456789") == std::string::npos);
  checkRegistryValues(uninstallKey(), expectedUninstallEntry({.exe = exe,
                                                              .folder = folder,
                                                              .site = std::string(kWebsite),
                                                              .date = date.text,
                                                              .kib = size / 1024}));
}

// The staged build of a silent update, killed once `sign` appears (its note
// of the stage it stopped at, or a trace of the work under way), then the
// real program run to its end.
void killThenRunAgain(std::optional<int> stopAt, const std::string& note, const std::string& sign) {
  RunningProgram first = startStagedSilentRun(stopAt, note);
  REQUIRE(appearsWhileRunning(sign, first));
  first.kill();
  REQUIRE_FALSE(first.running());
  CHECK(runToEnd(buildPath("VANTORIX-Setup.exe"), "--silent") == 0);
}

}  // namespace

TEST_CASE("a silent update killed at any stage is made whole by the next run") {
  struct Case {
    const char* name;
    int stopAt;          // the stage the staged build stops at; -1: none
    bool previousInUse;  // the earlier executable runs under another name all along
  };
  const Case cases[] = {
      {"closing running copies", 5, false},
      {"creating the folder", 15, false},
      {"copying", 30, false},
      {"copying, the new image written while the old one is in use", -1, true},
      {"registering", 55, false},
      {"shortcuts, autostart and clean-up", 75, false},
      {"verifying", 92, false},
      {"done", 100, false},
  };
  const std::string image = readFile(buildPath("setup/image/VANTORIX.exe"));
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    CleanProfile profile;
    ScopedVariable localAppData("LOCALAPPDATA", profile.temp() / "Local");
    EarlierInstallation earlier(profile);
    std::optional<RunningProgram> holder;
    if (c.previousInUse) {
      std::string link = earlier.folder + "\\holder.exe";
      REQUIRE(CreateHardLinkW(toWide(link).c_str(), toWide(earlier.exe).c_str(), nullptr));
      holder.emplace(link);
    }

    std::string note = profile.temp() / "stopped";
    // Where no stage stops it, the half-done move is its own sign.
    killThenRunAgain(c.stopAt >= 0 ? std::optional(c.stopAt) : std::nullopt, note,
                     c.stopAt >= 0 ? note : earlier.exe + ".neu");

    CHECK(readFile(earlier.exe) == image);
    checkUninstallEntry(earlier.folder, earlier.exe, static_cast<DWORD>(image.size()));
    CHECK(isShellLink(profile.programsLink()));
    CHECK_FALSE(exists(profile.desktopLink()));
    CHECK(autostartValue("VANTORIX") == "\"" + earlier.exe + "\"");
    CHECK_FALSE(exists(profile.temp() / "Local\\Programs\\VANTORIX"));
    for (const std::string& name : entriesOf(earlier.folder)) {
      INFO(name);
      CHECK((name == "VANTORIX.exe" || name.starts_with("VANTORIX.exe.old-") ||
             (c.previousInUse && name == "holder.exe")));
    }
    // The second run ended by starting what it installed.
    std::vector<ProcessId> started = celdrikRunning();
    CHECK(started.size() == 1);
    closeRunning();
  }
}

TEST_CASE("a move from the former name cut off at any stage is finished by the next run") {
  struct Case {
    const char* name;
    int stopAt;
  };
  // Stopped at the shortcuts stage, the first run has written the new entry
  // but not yet tidied up; the former folder is then named only by the
  // former entry.
  const Case cases[] = {
      {"registering", 55},
      {"shortcuts, autostart and clean-up", 75},
      {"verifying", 92},
  };
  const std::string image = readFile(buildPath("setup/image/VANTORIX.exe"));
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    CleanProfile profile;
    ScopedVariable localAppData("LOCALAPPDATA", profile.temp() / "Local");
    makeDirectory(profile.temp() / "Apps");
    std::string former = profile.temp() / "Apps\\CELDRIK";
    makeDirectory(former);
    writeFile(former + "\\CELDRIK.exe", "the former program");
    setText(formerUninstallKey(), "InstallLocation", former);
    setText(formerUninstallKey(), "DisplayVersion", "1.9.0");

    std::string note = profile.temp() / "stopped";
    killThenRunAgain(c.stopAt, note, note);

    std::string folder = profile.temp() / "Apps\\VANTORIX";
    std::string exe = folder + "\\VANTORIX.exe";
    CHECK(readFile(exe) == image);
    checkUninstallEntry(folder, exe, static_cast<DWORD>(image.size()));
    CHECK_FALSE(keyExists(formerUninstallKey()));
    CHECK_FALSE(exists(former));
    CHECK_FALSE(exists(profile.temp() / "Local\\Programs\\VANTORIX"));
    std::vector<ProcessId> started = celdrikRunning();
    CHECK(started.size() == 1);
    closeRunning();
  }
}
