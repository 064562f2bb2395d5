#include <windows.h>

#include <doctest/doctest.h>
#include <optional>
#include <string>

#include "common/handles.h"
#include "common/text.h"
#include "engine/installed_state.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;

namespace {}  // namespace

TEST_CASE("defaultDir lies under the local application data folder") {
  struct Case {
    std::optional<std::string> localAppData;
    const char* expected;
  };
  const Case cases[] = {
      {R"(C:\Users\ana\AppData\Local)", R"(C:\Users\ana\AppData\Local\Programs\VANTORIX)"},
      {R"(C:\Users\ana\AppData\Local\)", R"(C:\Users\ana\AppData\Local\Programs\VANTORIX)"},
      {R"(D:\Profile Jürgen\Local)", R"(D:\Profile Jürgen\Local\Programs\VANTORIX)"},
      {"", R"(Programs\VANTORIX)"},
      {std::nullopt, R"(Programs\VANTORIX)"},
  };
  for (const Case& c : cases) {
    INFO(c.localAppData.value_or("(unset)"));
    ScopedVariable env("LOCALAPPDATA", c.localAppData);
    CHECK(defaultDir() == c.expected);
  }
}

TEST_CASE("installedInfo reads the current entry, else the former one") {
  ScratchKey current(uninstallKey());
  ScratchKey former(formerUninstallKey());

  SUBCASE("neither key: both texts empty") {
    InstalledInfo info = installedInfo();
    CHECK(info.location.empty());
    CHECK(info.version.empty());
  }
  SUBCASE("only the former key") {
    setText(formerUninstallKey(), "InstallLocation", R"(D:\Apps\CELDRIK)");
    setText(formerUninstallKey(), "DisplayVersion", "1.9.3");
    InstalledInfo info = installedInfo();
    CHECK(info.location == R"(D:\Apps\CELDRIK)");
    CHECK(info.version == "1.9.3");
  }
  SUBCASE("current key without InstallLocation is not filled from the former key") {
    setText(uninstallKey(), "DisplayVersion", "2.1.0");
    setText(formerUninstallKey(), "InstallLocation", R"(D:\Apps\CELDRIK)");
    setText(formerUninstallKey(), "DisplayVersion", "1.9.3");
    InstalledInfo info = installedInfo();
    CHECK(info.location.empty());
    CHECK(info.version == "2.1.0");
  }
  SUBCASE("a version stored as a number reads as empty") {
    setText(uninstallKey(), "InstallLocation", R"(D:\Apps\VANTORIX)");
    setDword(uninstallKey(), "DisplayVersion", 220);
    InstalledInfo info = installedInfo();
    CHECK(info.location == R"(D:\Apps\VANTORIX)");
    CHECK(info.version.empty());
  }
  SUBCASE("expandable text is taken as it stands") {
    setText(uninstallKey(), "InstallLocation", R"(%LOCALAPPDATA%\Programs\VANTORIX)",
            REG_EXPAND_SZ);
    CHECK(installedInfo().location == R"(%LOCALAPPDATA%\Programs\VANTORIX)");
  }
}

TEST_CASE("linkExists finds an entry of either shortcut name") {
  TempDir dir;
  struct Case {
    const char* entry;
    bool directory;
    bool found;
  };
  const Case cases[] = {
      {nullptr, false, false},         {"VANTORIX.lnk", false, true},
      {"CELDRIK.lnk", false, true},    {"celdrik.LNK", false, true},
      {"VANTORIX.lnk", true, true},    {"VANTORIX.lnk.bak", false, false},
      {"VANTORIX2.lnk", false, false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.entry ? c.entry : "(empty folder)"));
    INFO(c.directory);
    std::string folder = dir / "links";
    removeTree(folder);
    makeDirectory(folder);
    if (c.entry && c.directory)
      makeDirectory(folder + "\\" + c.entry);
    if (c.entry && !c.directory)
      writeFile(folder + "\\" + c.entry, "link");
    CHECK(linkExists(folder) == c.found);
  }
  CHECK_FALSE(linkExists(dir / "missing"));
}

TEST_CASE("linkExists counts a shortcut that another program holds without sharing") {
  TempDir dir;
  std::string link = dir / "VANTORIX.lnk";
  writeFile(link, "link");
  FileHandle held(CreateFileW(toWide(link).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  REQUIRE(held);
  CHECK(linkExists(dir.path()));
}

// Wine 8 cannot make symbolic links: CreateSymbolicLinkW reports success and
// makes nothing, and FSCTL_SET_REPARSE_POINT is not supported. Where no link
// appears, the cases are skipped with a message.
TEST_CASE("linkExists follows symbolic links: one whose target is missing is no shortcut") {
  struct Case {
    const char* target;  // relative to the test's folder
    bool folder;
    bool found;
  };
  const Case cases[] = {
      {"shortcut-file", false, true},
      {"shortcut-folder", true, true},
      {"missing", false, false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.target));
    TempDir dir;
    writeFile(dir / "shortcut-file", "link");
    makeDirectory(dir / "shortcut-folder");
    std::string folder = dir / "links";
    makeDirectory(folder);
    std::string link = folder + "\\VANTORIX.lnk";
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                  (c.folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    CreateSymbolicLinkW(toWide(link).c_str(), toWide(dir / c.target).c_str(), flags);
    if (entriesOf(folder).empty()) {
      MESSAGE("no symbolic link could be made here; case skipped");
      continue;
    }
    CHECK(linkExists(folder) == c.found);
  }
}
