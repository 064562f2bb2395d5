#include <windows.h>

#include <chrono>
#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/product.h"
#include "common/registry_writer.h"
#include "common/text.h"
#include "engine/install.h"
#include "engine/uninstall_entry.h"
#include "support/fixtures/child_process.h"
#include "support/fixtures/expected_checklist.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/expected_uninstall_entry.h"
#include "support/fixtures/install_context.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/test_image.h"

using namespace vx;
using namespace vx::test;

namespace {

InstallOptions options(std::string dir, bool desktop, bool startMenu, bool autostart) {
  return InstallOptions{std::move(dir), desktop, startMenu, autostart};
}

std::vector<std::pair<int, std::string>> progressOf(const EventRecorder& recorder) {
  std::vector<std::pair<int, std::string>> steps;
  for (const RecordedEvent& e : recorder.named("progress")) {
    steps.emplace_back(e.payload["pct"].get<int>(), e.payload["msg"].get<std::string>());
  }
  return steps;
}

}  // namespace

TEST_CASE("a successful installation reports its stages, its checklist and its path") {
  CleanProfile profile;
  EventRecorder recorder;
  std::string folder = profile.temp() / "Apps";
  std::string exe = folder + "\\VANTORIX\\VANTORIX.exe";

  InstallOutcome result = install(options(folder, true, true, true), testContext(recorder));
  REQUIRE(result.ok());

  std::vector<std::string> order;
  for (const RecordedEvent& e : recorder.events())
    order.push_back(e.name);
  const std::vector<std::string> expectedOrder = {"progress", "progress", "progress", "progress",
                                                  "progress", "progress", "checks",   "progress"};
  CHECK(order == expectedOrder);
  const std::vector<std::pair<int, std::string>> expectedSteps = {
      {5, "VANTORIX wird geschlossen, falls es läuft …"},
      {15, "Ordner wird angelegt …"},
      {30, "Programmdateien werden kopiert …"},
      {55, "Bei Windows anmelden (Apps & Features) …"},
      {75, "Verknüpfungen werden erstellt …"},
      {92, "Installation wird überprüft …"},
      {100, "Fertig!"},
  };
  CHECK(progressOf(recorder) == expectedSteps);

  nlohmann::json checks = recorder.named("checks").at(0).payload;
  CHECK(checks == expectedChecks());

  CHECK(readFile(exe) == carriedImageText());
  CHECK(result.value() == exe);
  CHECK(isShellLink(profile.programsLink()));
  CHECK(isShellLink(profile.desktopLink()));
  CHECK_FALSE(exists(exe + ".neu"));
  CHECK(entriesStartingWith(folder + "\\VANTORIX", "VANTORIX.exe.old-").empty());
}

TEST_CASE("the uninstall entry gets its twelve values and keeps foreign ones") {
  CleanProfile profile;
  EventRecorder recorder;
  setText(uninstallKey(), "Comments", "left by an earlier version");
  setText(uninstallKey(), "DisplayVersion", "2.0.0");
  useImage(patternImage(9009152));
  std::string folder = profile.temp() / "VANTORIX";
  std::string exe = folder + "\\VANTORIX.exe";

  REQUIRE(install(options(folder, false, false, false), testContext(recorder)).ok());
  useImage(patternImage(5 * 1024 + 321));

  auto expected = expectedUninstallEntry({.exe = exe,
                                          .folder = folder,
                                          .site = std::string(kWebsite),
                                          .date = todayStamp(),
                                          .kib = 8798});
  expected.push_back({"Comments", REG_SZ, "left by an earlier version", 0});
  checkRegistryValues(uninstallKey(), expected);
}

TEST_CASE("a value the registry refuses leaves the entry's other values written") {
  CleanProfile profile;
  const std::string exe = R"(D:\Apps\VANTORIX\VANTORIX.exe)";
  std::vector<EntryValue> values =
      uninstallEntryValues(exe, R"(D:\Apps\VANTORIX)", 9009152, "20261217");
  // Longer than any value name the registry takes, between the others.
  values.insert(values.begin() + 3, EntryValue{std::string(20000, 'x'), REG_SZ, "refused"});

  CHECK(writeUninstallEntry(values).ok());
  Result<RegistryWriter> entry =
      RegistryWriter::open(HKEY_CURRENT_USER, uninstallKey(), KEY_SET_VALUE);
  REQUIRE(entry.ok());
  CHECK_FALSE(entry->writeText(values[3].name, "refused").ok());  // refused indeed

  checkRegistryValues(uninstallKey(), expectedUninstallEntry({.exe = exe,
                                                              .folder = R"(D:\Apps\VANTORIX)",
                                                              .site = std::string(kWebsite),
                                                              .date = "20261217",
                                                              .kib = 8798}));
}
