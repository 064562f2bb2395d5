#include <windows.h>

#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/text.h"
#include "engine/running_instances.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/message_box.h"
#include "support/fixtures/registry_fixture.h"

using namespace vx;
using namespace vx::test;

namespace {

std::string imagePathOf(ProcessId id) {
  Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  wchar_t path[MAX_PATH * 2];
  DWORD size = MAX_PATH * 2;
  if (!process || !QueryFullProcessImageNameW(process.get(), 0, path, &size))
    return {};
  return toUtf8(std::wstring_view(path, size));
}

// The real setup program, run to its end with a raw argument text; the
// application it starts is found and closed again afterwards.
struct SilentRun {
  DWORD exitCode;
  std::vector<std::string> started;  // image paths of the copies running afterwards
};

SilentRun runSetup(const std::string& arguments) {
  SilentRun run{runToEnd(buildPath("VANTORIX-Setup.exe"), arguments), {}};
  for (ProcessId id : celdrikRunning())
    run.started.push_back(imagePathOf(id));
  closeRunning();
  return run;
}

// Without the switch the interactive setup starts instead, answered here as
// a user would.
DWORD runInteractive(const std::string& arguments) {
  RunningProgram setup(buildPath("VANTORIX-Setup.exe"), arguments);
  // This prefix has no browser runtime, so the setup asks whether it may
  // install one; declining ends it with nothing installed.
  FoundBox box = waitForMessageBox(setup);
  REQUIRE(box.window);
  CHECK(box.caption == "VANTORIX Setup");
  CHECK(box.text.starts_with("VANTORIX braucht die Microsoft Edge WebView2-Runtime"));
  PostMessageW(box.window, WM_COMMAND, IDNO, 0);
  return setup.wait(10000);
}

// Every test installs into the default folder under a LOCALAPPDATA of its own.
struct SilentProfile : CleanProfile {
  ScopedVariable localAppData{"LOCALAPPDATA", temp() / "Local"};
  std::string defaultExe = temp() / "Local\\Programs\\VANTORIX\\VANTORIX.exe";
};

}  // namespace

TEST_CASE("the silent switch, in any case and position, updates without a window") {
  struct Case {
    const char* arguments;
    bool silent;
  };
  const Case cases[] = {
      {"--silent", true},       {"/SILENT", true},     {"first /Silent last", true},
      {"--SiLeNt extra", true}, {"-silent", false},    {"/silent:x", false},
      {"silent", false},        {"--silent=1", false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.arguments));
    SilentProfile profile;
    DWORD exitCode = c.silent ? runSetup(c.arguments).exitCode : runInteractive(c.arguments);
    CHECK(exitCode == 0);
    CHECK(exists(profile.defaultExe) == c.silent);
    CHECK(keyExists(uninstallKey()) == c.silent);
  }
}

TEST_CASE("on a clean profile the update installs into the default folder and starts it") {
  SilentProfile profile;
  SilentRun run = runSetup("--silent");
  CHECK(run.exitCode == 0);
  CHECK(exists(profile.defaultExe));
  CHECK(readValue(uninstallKey(), "InstallLocation").text ==
        profile.temp() / "Local\\Programs\\VANTORIX");
  CHECK_FALSE(exists(profile.programsLink()));
  CHECK_FALSE(exists(profile.desktopLink()));
  CHECK_FALSE(autostartValue("VANTORIX"));
  REQUIRE(run.started.size() == 1);
  CHECK(equalsIgnoringCase(run.started[0], profile.defaultExe));
}

TEST_CASE("a desktop shortcut alone is renewed, and no Start-menu shortcut appears") {
  SilentProfile profile;
  writeFile(profile.desktopLink(), "an earlier shortcut");
  runSetup("--silent");
  CHECK(isShellLink(profile.desktopLink()));
  CHECK_FALSE(exists(profile.programsLink()));
}

TEST_CASE("the former name's shortcut and autostart carry over to the new name") {
  SilentProfile profile;
  writeFile(profile.programsLink("CELDRIK.lnk"), "an earlier shortcut");
  setText(runKey(), "CELDRIK", R"("C:\old\CELDRIK.exe")");
  runSetup("--silent");
  CHECK(isShellLink(profile.programsLink()));
  CHECK_FALSE(exists(profile.programsLink("CELDRIK.lnk")));
  CHECK_FALSE(exists(profile.desktopLink()));
  CHECK(autostartValue("VANTORIX") == "\"" + profile.defaultExe + "\"");
  CHECK_FALSE(autostartValue("CELDRIK"));
}

TEST_CASE(
    "an autostart the user switched off stays present and switched off, also when it moves "
    "from the former name") {
  const std::string& switches = startupApprovedKey();
  const std::vector<BYTE> off{0x03, 0, 0, 0, 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0x01};
  for (const char* name : {"VANTORIX", "CELDRIK"}) {
    INFO(std::string(name));
    SilentProfile profile;
    setText(runKey(), name, "\"" + profile.defaultExe + "\"");
    setBinary(switches, name, off);
    CHECK(runSetup("--silent").exitCode == 0);
    CHECK(exists(profile.defaultExe));
    CHECK(autostartValue("VANTORIX") == "\"" + profile.defaultExe + "\"");
    CHECK_FALSE(autostartValue("CELDRIK"));
    RegValue mark = readValue(switches, "VANTORIX");
    CHECK(mark.type == REG_BINARY);
    CHECK(mark.bytes == off);
    CHECK(readValue(switches, "CELDRIK").type == REG_NONE);
    deleteValue(switches, "VANTORIX");
    deleteValue(switches, "CELDRIK");
    deleteValue(runKey(), "VANTORIX");
  }
}

TEST_CASE("an installation known only under the former name moves to its sibling folder") {
  SilentProfile profile;
  std::string former = profile.temp() / "Apps\\CELDRIK";
  makeDirectory(former);
  writeFile(former + "\\CELDRIK.exe", "old program");
  setText(formerUninstallKey(), "InstallLocation", former);
  setText(formerUninstallKey(), "DisplayVersion", "1.9.0");

  SilentRun run = runSetup("/silent");

  std::string exe = profile.temp() / "Apps\\VANTORIX\\VANTORIX.exe";
  CHECK(exists(exe));
  CHECK_FALSE(exists(former));
  CHECK_FALSE(keyExists(formerUninstallKey()));
  CHECK(readValue(uninstallKey(), "InstallLocation").text == profile.temp() / "Apps\\VANTORIX");
  CHECK_FALSE(exists(profile.defaultExe));
  REQUIRE(run.started.size() == 1);
  CHECK(equalsIgnoringCase(run.started[0], exe));
}

TEST_CASE("a setup program saved under the application's own name does not end itself") {
  SilentProfile profile;
  std::string renamed = profile.temp() / "VANTORIX.exe";
  REQUIRE(
      CopyFileW(toWide(buildPath("VANTORIX-Setup.exe")).c_str(), toWide(renamed).c_str(), TRUE));
  CHECK(runToEnd(renamed, "--silent") == 0);
  CHECK(exists(profile.defaultExe));
  CHECK(keyExists(uninstallKey()));
  closeRunning();
}
