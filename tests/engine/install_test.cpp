#include <windows.h>

#include <chrono>
#include <doctest/doctest.h>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/text.h"
#include "engine/install.h"
#include "support/child_process.h"
#include "support/install_context.h"
#include "support/install_fixture.h"
#include "support/registry_fixture.h"
#include "support/test_image.h"

using namespace vx;
using namespace vx::test;

namespace {

const std::string kEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VANTORIX";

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

  InstallResult result = install(options(folder, true, true, true), testContext(recorder));
  REQUIRE(result.status.ok());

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
  const nlohmann::json expectedChecks = nlohmann::json::parse(R"json([
    {"name": "VANTORIX.exe installiert", "ok": true},
    {"name": "Eintrag in Windows „Apps“ (Deinstallieren möglich)", "ok": true},
    {"name": "Verknüpfung im Startmenü", "ok": true},
    {"name": "Verknüpfung auf dem Desktop", "ok": true},
    {"name": "Startet mit Windows", "ok": true}])json");
  CHECK(checks == expectedChecks);

  CHECK(readFile(exe) == carriedImageText());
  CHECK(result.executable == exe);
  CHECK(isShellLink(profile.programsLink()));
  CHECK(isShellLink(profile.desktopLink()));
  CHECK_FALSE(exists(exe + ".neu"));
  CHECK(entriesStartingWith(folder + "\\VANTORIX", "VANTORIX.exe.old-").empty());
}

TEST_CASE("the uninstall entry gets its twelve values and keeps foreign ones") {
  CleanProfile profile;
  EventRecorder recorder;
  setText(kEntry, "Comments", "left by an earlier version");
  setText(kEntry, "DisplayVersion", "2.0.0");
  useImage(patternImage(9009152));
  std::string folder = profile.temp() / "VANTORIX";
  std::string exe = folder + "\\VANTORIX.exe";

  REQUIRE(install(options(folder, false, false, false), testContext(recorder)).status.ok());
  useImage(patternImage(5 * 1024 + 321));

  SYSTEMTIME now;
  GetLocalTime(&now);
  char today[9];
  std::snprintf(today, sizeof today, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  struct Expected {
    const char* name;
    DWORD type;
    std::string text;
    DWORD number;
  };
  const Expected values[] = {
      {"DisplayName", REG_SZ, "VANTORIX", 0},
      {"DisplayVersion", REG_SZ, "2.2.0", 0},
      {"Publisher", REG_SZ, "Welmo", 0},
      {"DisplayIcon", REG_SZ, exe + ",0", 0},
      {"InstallLocation", REG_SZ, folder, 0},
      {"UninstallString", REG_SZ, "\"" + exe + "\" --uninstall", 0},
      {"InstallDate", REG_SZ, today, 0},
      {"EstimatedSize", REG_DWORD, "", 8798},
      {"NoModify", REG_DWORD, "", 1},
      {"NoRepair", REG_DWORD, "", 1},
      {"Comments", REG_SZ, "left by an earlier version", 0},
  };
  for (const Expected& v : values) {
    INFO(std::string(v.name));
    RegValue got = readValue(kEntry, v.name);
    CHECK(got.type == v.type);
    if (v.type == REG_SZ)
      CHECK(got.text == v.text);
    if (v.type == REG_DWORD)
      CHECK(got.number == v.number);
  }
  CHECK(readValue(kEntry, "HelpLink").text ==
        readValue(kEntry, "URLInfoAbout").text + "/#anleitung");
}
