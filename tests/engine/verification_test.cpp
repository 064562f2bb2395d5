// The checklist that ends an installation, read from what is really there.
#include <windows.h>

#include <doctest/doctest.h>
#include <string>
#include <utility>

#include "engine/verification.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/registry_fixture.h"

using namespace vx;
using namespace vx::test;

namespace {}  // namespace

TEST_CASE("the autostart line is ok only when the value points at the executable") {
  CleanProfile profile;
  std::string exe = profile.temp() / "VANTORIX\\VANTORIX.exe";
  struct Case {
    const char* value;  // nullptr: missing
    DWORD type;
    bool ok;
  };
  const std::string quoted = "\"" + exe + "\"";
  const Case cases[] = {
      {quoted.c_str(), REG_SZ, true},
      {exe.c_str(), REG_SZ, false},
      {"\"C:\\elsewhere\\VANTORIX.exe\"", REG_SZ, false},
      {"", REG_SZ, false},
      {nullptr, REG_SZ, false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.value ? c.value : "(missing)"));
    deleteValue(runKey(), "VANTORIX");
    if (c.value)
      setText(runKey(), "VANTORIX", c.value, c.type);
    auto items = verifyInstallation({exe, 0, {}, true});
    REQUIRE(items.size() == 3);
    CHECK(items[2].name == "Startet mit Windows");
    CHECK(items[2].ok == c.ok);
  }
}

TEST_CASE("a shortcut line is named for the desktop when its path says so, in any case") {
  const std::pair<std::string, std::string> cases[] = {
      {R"(C:\Users\a\Desktop\VANTORIX.lnk)", "Verknüpfung auf dem Desktop"},
      {R"(C:\Users\DeskTop-Fan\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\VANTORIX.lnk)",
       "Verknüpfung auf dem Desktop"},
      {R"(C:\Users\a\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\VANTORIX.lnk)",
       "Verknüpfung im Startmenü"},
      {R"(D:\Schreibtisch\VANTORIX.lnk)", "Verknüpfung im Startmenü"},
  };
  for (const auto& [link, name] : cases) {
    INFO(link);
    CHECK(shortcutCheckName(link) == name);
  }
}

TEST_CASE("the executable and entry lines hold what is on disk and in the registry") {
  const std::string& entry = uninstallKey();
  struct Case {
    const char* what;
    const char* content;  // nullptr: no executable
    const char* version;  // nullptr: no entry
    bool exeOk;
    bool entryOk;
  };
  const Case cases[] = {
      {"both in place", "12345", "2.2.0", true, true},
      {"executable of another size", "1234", "2.2.0", false, true},
      {"no executable", nullptr, "2.2.0", false, true},
      {"entry of an earlier version", "12345", "2.1.0", true, false},
      {"no entry", "12345", nullptr, true, false},
  };
  for (const Case& c : cases) {
    INFO(c.what);
    CleanProfile profile;
    std::string exe = profile.temp() / "VANTORIX.exe";
    if (c.content)
      writeFile(exe, c.content);
    if (c.version)
      setText(entry, "DisplayVersion", c.version);
    auto items = verifyInstallation({exe, 5, {}, false});
    REQUIRE(items.size() == 2);
    CHECK(items[0].name == "VANTORIX.exe installiert");
    CHECK(items[0].ok == c.exeOk);
    CHECK(items[1].name == "Eintrag in Windows „Apps“ (Deinstallieren möglich)");
    CHECK(items[1].ok == c.entryOk);
  }
}
