#include <windows.h>

#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "common/known_folders.h"
#include "common/text.h"
#include "engine/legacy_cleanup.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

namespace {

// Shortcut files in the profile's real Start menu and desktop, removed again
// when the test ends.
struct ProfileShortcuts {
  std::vector<std::string> made;
  ProfileShortcuts() {
    for (const auto& folder : {programsFolder(), desktopFolder()}) {
      REQUIRE(folder);
      makeDirectory(*folder);
      for (const char* name : {"CELDRIK.lnk", "VANTORIX.lnk"}) {
        made.push_back(*folder + "\\" + name);
        writeFile(made.back(), "link");
      }
    }
  }
  ~ProfileShortcuts() {
    for (const std::string& path : made)
      DeleteFileW(toWide(path).c_str());
  }
};

}  // namespace

TEST_CASE("leftovers of the former executable are recognised by their lower-cased name") {
  struct Case {
    const char* name;
    bool leftover;
  };
  const Case cases[] = {
      {"CELDRIK.exe", true},        {"celdrik.exe", true},       {"CELDRIK.EXE.bak", true},
      {"celdrik.exe.old-17", true}, {"Celdrik.Exe.old-1", true}, {"celdrik.ex", false},
      {"settings.json", false},     {"xceldrik.exe", false},     {"CELDRIK", false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    CHECK(isFormerExecutableLeftover(c.name) == c.leftover);
  }
}

TEST_CASE("cleanupOldName: the former entry and shortcuts always go, the folder only by name") {
  struct Case {
    const char* folderName;  // nullptr: called with empty text
    bool folderCleaned;
  };
  const Case cases[] = {
      {nullptr, false},    {"CELDRIK", true},      {"celdrik", true},
      {"Celdrik\\", true}, {"CELDRIK-old", false}, {"Apps", false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.folderName ? c.folderName : "(empty text)"));
    TempDir dir;
    ScratchKey formerKey(formerUninstallKey());
    setText(formerUninstallKey(), "InstallLocation", dir / "CELDRIK");
    ProfileShortcuts shortcuts;
    std::string folder = c.folderName ? dir / c.folderName : std::string();
    std::string onDisk = dir / "former";
    if (c.folderName) {
      onDisk = folder;
      makeDirectory(onDisk);
      writeFile(onDisk + "\\CELDRIK.exe", "old");
    }

    cleanupOldName(folder);

    CHECK_FALSE(keyExists(formerUninstallKey()));
    CHECK_FALSE(exists(*programsFolder() + "\\CELDRIK.lnk"));
    CHECK_FALSE(exists(*desktopFolder() + "\\CELDRIK.lnk"));
    CHECK(exists(*programsFolder() + "\\VANTORIX.lnk"));
    CHECK(exists(*desktopFolder() + "\\VANTORIX.lnk"));
    if (c.folderName)
      CHECK(exists(onDisk) == !c.folderCleaned);
  }
}

TEST_CASE("cleanupOldName keeps the former shortcut where the new one could not be made") {
  ProfileShortcuts shortcuts;
  const std::string programs = *programsFolder();
  const std::string desktop = *desktopFolder();
  struct Case {
    const char* what;
    std::vector<std::string> keepIn;
    bool programsKept;
    bool desktopKept;
  };
  const Case cases[] = {
      {"no folder to keep", {}, false, false},
      {"the Start menu", {programs}, true, false},
      {"the desktop, written otherwise", {foldCase(desktop) + "\\"}, false, true},
      {"both", {desktop, programs}, true, true},
      {"another folder", {programs + "\\Sub"}, false, false},
  };
  for (const Case& c : cases) {
    INFO(c.what);
    for (const std::string& folder : {programs, desktop})
      writeFile(folder + "\\CELDRIK.lnk", "link");

    cleanupOldName("", c.keepIn);

    CHECK(exists(programs + "\\CELDRIK.lnk") == c.programsKept);
    CHECK(exists(desktop + "\\CELDRIK.lnk") == c.desktopKept);
  }
}

TEST_CASE("cleanupOldName: a former key with subkeys stays") {
  ScratchKey formerKey(formerUninstallKey());
  setText(formerUninstallKey() + "\\Nested", "x", "y");
  cleanupOldName("");
  CHECK(keyExists(formerUninstallKey()));
}

TEST_CASE("cleanupOldName: a former folder in use keeps what cannot go") {
  TempDir dir;
  std::string folder = dir / "CELDRIK";
  makeDirectory(folder);
  RunningProgram running(copyStandIn(folder, "CELDRIK.exe"));
  REQUIRE(running.running());
  writeFile(folder + "\\settings.json", "{}");
  writeFile(folder + "\\celdrik.exe.old-17", "retired");
  writeFile(folder + "\\CELDRIK.EXE.bak", "backup");
  writeFile(folder + "\\celdrik.ex", "not a leftover");

  cleanupOldName(folder);

  CHECK(running.running());
  CHECK_FALSE(exists(folder + "\\CELDRIK.exe"));
  CHECK(entriesStartingWith(folder, "CELDRIK.exe.old-").size() == 1);  // retired, still running
  CHECK_FALSE(exists(folder + "\\celdrik.exe.old-17"));
  CHECK_FALSE(exists(folder + "\\CELDRIK.EXE.bak"));
  CHECK(exists(folder + "\\celdrik.ex"));
  CHECK(exists(folder + "\\settings.json"));
  CHECK(isDirectory(folder));
}

TEST_CASE("cleanupOldName: a former folder holding only its executable goes entirely") {
  TempDir dir;
  std::string folder = dir / "Celdrik";
  makeDirectory(folder);
  writeFile(folder + "\\CELDRIK.exe", "old");
  SetFileAttributesW(toWide(folder + "\\CELDRIK.exe").c_str(), FILE_ATTRIBUTE_READONLY);
  cleanupOldName(folder);
  CHECK_FALSE(exists(folder));
}

TEST_CASE("cleanupOldName: a former folder without its executable is still tidied") {
  TempDir dir;
  std::string folder = dir / "CELDRIK";
  makeDirectory(folder);
  writeFile(folder + "\\celdrik.exe.old-5", "retired");
  cleanupOldName(folder);
  CHECK_FALSE(exists(folder));
  CHECK(entriesOf(dir.path()).empty());  // no retired copy was made of a missing file
}
