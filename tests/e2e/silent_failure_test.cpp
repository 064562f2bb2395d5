#include <windows.h>

#include <doctest/doctest.h>
#include <string>

#include "common/handles.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/running_instances.h"
#include "support/build_paths.h"
#include "support/child_process.h"
#include "support/install_fixture.h"
#include "support/message_box.h"
#include "support/registry_fixture.h"

using namespace vx;
using namespace vx::test;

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
  FoundBox box = waitForMessageBox(setup);
  REQUIRE(box.window);
  CHECK(box.caption == "VANTORIX Update");
  const std::string expected =
      "Das VANTORIX-Update ist fehlgeschlagen:\n\n"
      "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal"
      "\n\nLade das Setup auf " +
      std::string(kWebsite) + " neu herunter.";
  CHECK(withoutCarriageReturns(box.text) == expected);
  CHECK(setup.running());  // waits for the user

  PostMessageW(box.window, WM_COMMAND, IDOK, 0);
  CHECK(setup.wait(10000) == 0);
  CHECK(celdrikRunning().empty());
  lock.reset();
  CHECK(readFile(folder + "\\VANTORIX.exe") == "locked version");
}

TEST_CASE("an exception inside the silent update ends in the failure box, not in silence") {
  CleanProfile profile;
  ScopedVariable localAppData("LOCALAPPDATA", profile.temp() / "Local");
  // The staged test build throws once the registering stage is announced.
  RunningProgram setup(buildPath("test-support/VANTORIX-Setup-staged.exe"),
                       "--silent --fail-at=55");
  FoundBox box = waitForMessageBox(setup);
  REQUIRE(box.window);
  CHECK(box.caption == "VANTORIX Update");
  const std::string expected =
      "Das VANTORIX-Update ist fehlgeschlagen:\n\n"
      "Fehler mit Absicht bei 55 %"
      "\n\nLade das Setup auf " +
      std::string(kWebsite) + " neu herunter.";
  CHECK(withoutCarriageReturns(box.text) == expected);

  PostMessageW(box.window, WM_COMMAND, IDOK, 0);
  CHECK(setup.wait(10000) == 0);
  CHECK(celdrikRunning().empty());
  CHECK_FALSE(keyExists("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VANTORIX"));
}
