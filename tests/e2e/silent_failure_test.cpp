#include <windows.h>

#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/running_instances.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/message_box.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

namespace {

// A copy of the build's setup program in `folder` whose carried image has one
// byte flipped in the middle of its stream, as a damaged download has it.
std::string damagedSetupIn(const std::string& folder) {
  std::string program = readFile(buildPath("VANTORIX-Setup.exe"));
  std::string carried = readFile(buildPath("setup/image/VANTORIX.exe.carried"));
  size_t at = program.find(carried);
  REQUIRE(at != std::string::npos);
  program[at + carried.size() / 2] ^= 0x20;
  std::string path = folder + "\\VANTORIX-Setup.exe";
  writeFile(path, program);
  return path;
}

// The failure box shows the installation's message, waits for the user, and
// once dismissed the setup program ends with status 0, having started nothing.
void expectFailureBox(RunningProgram& setup, const std::string& message) {
  FoundBox box = waitForMessageBox(setup);
  REQUIRE(box.window);
  CHECK(box.caption == "VANTORIX Update");
  const std::string expected = "Das VANTORIX-Update ist fehlgeschlagen:\n\n" + message +
                               "\n\nLade das Setup auf " + std::string(kWebsite) + " neu herunter.";
  CHECK(withoutCarriageReturns(box.text) == expected);
  CHECK(setup.running());  // waits for the user

  PostMessageW(box.window, WM_COMMAND, IDOK, 0);
  CHECK(setup.wait(10000) == 0);
  CHECK(celdrikRunning().empty());
}

}  // namespace

TEST_CASE("a failed silent update says so in one message box and starts nothing") {
  CleanProfile profile;
  ScopedVariable localAppData("LOCALAPPDATA", profile.temp() / "Local");
  std::string folder = profile.temp() / "Local\\Programs\\VANTORIX";
  makeDirectory(folder);
  writeFile(folder + "\\VANTORIX.exe", "locked version");
  FileHandle lock(CreateFileW(toWide(folder + "\\VANTORIX.exe").c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  REQUIRE(lock);

  RunningProgram setup(buildPath("VANTORIX-Setup.exe"), "--silent");
  expectFailureBox(setup,
                   "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal");
  lock.reset();
  CHECK(readFile(folder + "\\VANTORIX.exe") == "locked version");
}

TEST_CASE("an exception inside the silent update ends in the failure box, not in silence") {
  CleanProfile profile;
  ScopedVariable localAppData("LOCALAPPDATA", profile.temp() / "Local");
  // The staged test build throws once the registering stage is announced.
  RunningProgram setup(buildPath("test-programs/setup-staged/VANTORIX-Setup-staged.exe"),
                       "--silent --fail-at=55");
  expectFailureBox(setup, "Fehler mit Absicht bei 55 %");
  CHECK_FALSE(keyExists(uninstallKey()));
}

TEST_CASE("a damaged setup program fails its silent update in the box and keeps the program") {
  CleanProfile profile;
  ScopedVariable localAppData("LOCALAPPDATA", profile.temp() / "Local");
  std::string folder = profile.temp() / "Local\\Programs\\VANTORIX";
  makeDirectory(folder);
  std::string earlier = readFile(copyStandIn(folder, "VANTORIX.exe"));
  makeDirectory(profile.temp() / "Downloads");

  RunningProgram setup(damagedSetupIn(profile.temp() / "Downloads"), "--silent");
  expectFailureBox(setup,
                   "VANTORIX.exe lässt sich nicht schreiben: "
                   "Die Setup-Datei ist beschädigt. Lade sie bitte neu herunter.");
  CHECK(entriesOf(folder) == std::vector<std::string>{"VANTORIX.exe"});
  CHECK(readFile(folder + "\\VANTORIX.exe") == earlier);
}

TEST_CASE(
    "a silent update into the browser's data folder, deleted at every window's close, is refused") {
  CleanProfile profile;
  ScopedVariable localAppData("LOCALAPPDATA", profile.temp() / "Local");
  // The setup program inherits the temporary folder, and with it where the
  // browser's data goes.
  ScopedVariable temp("TEMP", profile.temp() / "Temp");
  ScopedVariable tmp("TMP", profile.temp() / "Temp");
  const std::string folder = profile.temp() / "Temp\\VANTORIX-Setup-webview\\VANTORIX";
  makeDirectory(folder);
  // An earlier run that installed there recorded the folder, in other letters.
  const std::string recorded = profile.temp() / "TEMP\\vantorix-setup-webview\\VANTORIX";
  setText(uninstallKey(), "InstallLocation", recorded);
  setText(uninstallKey(), "DisplayVersion", "2.1.0");

  RunningProgram setup(buildPath("VANTORIX-Setup.exe"), "--silent");
  expectFailureBox(setup, "Ordner " + recorded +
                              " lässt sich nicht anlegen: Er liegt im Ordner der Browserdaten des "
                              "Setups, der beim Schließen gelöscht wird");
  CHECK(entriesOf(folder).empty());
  CHECK(readValue(uninstallKey(), "DisplayVersion").text == "2.1.0");
}
