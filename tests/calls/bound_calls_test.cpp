// The bound calls against the prefix's registry, files and processes, with a
// recording stand-in for the window. Programs the calls start are copies of
// our stand-in powershell.exe, which records how it was started.
#include <windows.h>

#include <doctest/doctest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calls/bound_calls.h"
#include "common/handles.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/running_instances.h"
#include "support/fakes/powershell.h"
#include "support/fakes/powershell_record.h"
#include "support/fixtures/event_recorder.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/fake_call_window.h"
#include "support/fixtures/install_context.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/registry_fixture.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
using namespace vx::test;
namespace fake = vx::test::fake_ps;

namespace {

// A started copy of the stand-in writes its record and then sets this event.
class StartedProgram {
 public:
  explicit StartedProgram(const TempDir& temp)
      : log_(temp / "started.json"),
        eventName_(uniqueEventName()),
        event_(CreateEventW(nullptr, TRUE, FALSE, toWide(eventName_).c_str())),
        logVariable_(fake::kLog, log_),
        doneVariable_(fake::kDoneEvent, eventName_) {}

  // Places the stand-in at `path`, as the program a call is to start.
  static void placeAt(const std::string& path) {
    REQUIRE(CopyFileW(toWide(fake::folder() + "\\powershell.exe").c_str(), toWide(path).c_str(),
                      FALSE));
  }

  // The record of the one start; fails the test when nothing started.
  fake::Record record() {
    REQUIRE(WaitForSingleObject(event_.get(), 60000) == WAIT_OBJECT_0);
    auto record = fake::readRecord(log_);
    REQUIRE(record.has_value());
    return *record;
  }
  bool started() const { return exists(log_); }

  // A copy named VANTORIX.exe still ending would count as a running copy in
  // the next test.
  ~StartedProgram() {
    for (int polls = 0; polls < 200 && !celdrikRunning().empty(); ++polls)
      Sleep(50);
  }

 private:
  static std::string uniqueEventName() {
    static int count = 0;
    return "vx-bound-calls-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++count);
  }

  std::string log_;
  std::string eventName_;
  Handle event_;
  ScopedVariable logVariable_;
  ScopedVariable doneVariable_;
};

std::string currentFolder() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, buffer);
  return toUtf8({buffer, n});
}

// The calls over start-up's state as a test makes it: events to `recorder`,
// when one is given.
struct Calls {
  explicit Calls(EventRecorder* recorder = nullptr) : state(testSharedState(recorder)) {}
  std::shared_ptr<FakeCallWindow> window = std::make_shared<FakeCallWindow>();
  std::shared_ptr<SharedState> state;
  std::vector<NamedCall> calls = setupCalls(window, state);
  CallOutcome operator()(const std::string& name, Json arguments = Json::array()) {
    return callNamed(calls, name)(arguments);
  }
};

// Posted work runs as the window's thread would run it, until `done`.
template <class Done>
bool runWorkUntil(FakeCallWindow& window, Done done) {
  for (int polls = 0; polls < 1200; ++polls) {
    window.runPostedWork();
    if (done())
      return true;
    Sleep(50);
  }
  return false;
}

}  // namespace

TEST_CASE("setupUninstall starts the installed program with --uninstall, then ends the loop") {
  ScratchKey entry(uninstallKey());
  ScratchKey former(formerUninstallKey());
  TempDir temp;
  StartedProgram program(temp);
  Calls calls;

  SUBCASE("the location holds only CELDRIK.exe") {
    std::string location = temp / "Apps";
    makeDirectory(location);
    StartedProgram::placeAt(location + "\\CELDRIK.exe");
    setText(uninstallKey(), "InstallLocation", location);
    setText(uninstallKey(), "DisplayVersion", "2.1.0");
    CallOutcome outcome = calls("setupUninstall");
    REQUIRE(outcome.ok);
    CHECK(outcome.value.is_null());
    fake::Record r = program.record();
    CHECK(r.arguments.size() == 2);
    CHECK(equalsIgnoringCase(r.modulePath, location + "\\CELDRIK.exe"));
    CHECK(r.arguments.back() == "--uninstall");
    CHECK(equalsIgnoringCase(r.workingFolder, currentFolder()));
    CHECK(calls.window->ends == 1);
  }
  SUBCASE("no location recorded: the default folder, which is a full path") {
    ScopedVariable localAppData("LOCALAPPDATA", temp.path());
    makeDirectory(temp / "Programs");
    makeDirectory(temp / "Programs\\VANTORIX");
    StartedProgram::placeAt(temp / "Programs\\VANTORIX\\VANTORIX.exe");
    setText(uninstallKey(), "DisplayVersion", "2.1.0");
    REQUIRE(calls("setupUninstall").ok);
    fake::Record r = program.record();
    CHECK(equalsIgnoringCase(r.modulePath, temp / "Programs\\VANTORIX\\VANTORIX.exe"));
    CHECK(r.arguments.back() == "--uninstall");
    CHECK(calls.window->ends == 1);
  }
}

TEST_CASE("setupUninstall without a program to start rejects and keeps the window") {
  ScratchKey entry(uninstallKey());
  ScratchKey former(formerUninstallKey());
  TempDir temp;
  StartedProgram program(temp);
  Calls calls;
  // Set up in a subcase, in force for the call after it.
  std::optional<ScopedVariable> localAppData;
  std::optional<ScopedCurrentFolder> here;

  SUBCASE("the location holds neither executable") {
    std::string location = temp / "Apps";
    makeDirectory(location);
    writeFile(location + "\\VANTORIX.lnk", "not a program");
    setText(uninstallKey(), "InstallLocation", location);
  }
  SUBCASE("no location and no full default folder: the current folder is never searched") {
    localAppData.emplace("LOCALAPPDATA", std::nullopt);
    here.emplace(temp.path());
    StartedProgram::placeAt(temp / "VANTORIX.exe");
    makeDirectory(temp / "Programs");
    makeDirectory(temp / "Programs\\VANTORIX");
    StartedProgram::placeAt(temp / "Programs\\VANTORIX\\VANTORIX.exe");
    setText(uninstallKey(), "DisplayVersion", "2.1.0");
  }
  SUBCASE("a relative location") {
    here.emplace(temp.path());
    StartedProgram::placeAt(temp / "CELDRIK.exe");
    setText(formerUninstallKey(), "InstallLocation", ".");
  }
  CallOutcome outcome = calls("setupUninstall");
  CHECK_FALSE(outcome.ok);
  CHECK(outcome.error == "VANTORIX wurde nicht gefunden");
  CHECK(calls.window->ends == 0);
  CHECK_FALSE(program.started());
}

TEST_CASE(
    "setupUninstall while an installation runs is refused and starts nothing; afterwards it "
    "starts the uninstaller") {
  CleanProfile profile;
  StartedProgram program(profile.temp());
  EventRecorder recorder;
  Calls calls(&recorder);
  std::string location = profile.temp() / "Apps";
  makeDirectory(location);
  StartedProgram::placeAt(location + "\\VANTORIX.exe");
  setText(uninstallKey(), "InstallLocation", location);
  setText(uninstallKey(), "DisplayVersion", "2.1.0");
  Json opts = {{"dir", profile.temp() / "Other"}};

  REQUIRE(calls("setupInstall", Json::array({opts})).ok);
  CallOutcome during = calls("setupUninstall");
  CHECK_FALSE(during.ok);
  CHECK(during.error ==
        "VANTORIX wird gerade installiert und lässt sich erst danach deinstallieren");
  REQUIRE(runWorkUntil(*calls.window, [&] { return calls.window->holds.size() == 2; }));
  CHECK(recorder.named("done").size() == 1);
  CHECK_FALSE(program.started());
  CHECK(calls.window->ends == 0);

  // The installation has moved the entry to its own folder; back to the
  // stand-in, which records its start.
  setText(uninstallKey(), "InstallLocation", location);
  REQUIRE(calls("setupUninstall").ok);
  CHECK(program.record().arguments.back() == "--uninstall");
  CHECK(calls.window->ends == 1);
}

TEST_CASE("setupInfo reports the installed state as probed now") {
  CleanProfile profile;
  ScopedVariable localAppData("LOCALAPPDATA", profile.temp().path());
  Calls calls;
  struct Expected {
    std::string dir, installed;
    bool autostart;
  };
  Expected expected;
  SUBCASE("nothing installed: the default folder") {
    expected = {profile.temp() / "Programs\\VANTORIX", "", false};
  }
  SUBCASE("an installation recorded, starting with Windows") {
    setText(uninstallKey(), "InstallLocation", R"(D:\Apps\VANTORIX)");
    setText(uninstallKey(), "DisplayVersion", "2.1.0");
    setText(runKey(), "VANTORIX", R"("D:\Apps\VANTORIX\VANTORIX.exe")");
    expected = {R"(D:\Apps\VANTORIX)", "2.1.0", true};
  }
  CallOutcome outcome = calls("setupInfo");
  REQUIRE(outcome.ok);
  const Json& info = outcome.value;
  CHECK(info["version"] == "2.2.0");
  CHECK(info["dir"] == expected.dir);
  CHECK(info["installed"] == expected.installed);
  CHECK(info["running"] == false);
  CHECK(info["site"] == std::string(kWebsite));
  CHECK(info["autostart"] == expected.autostart);
  CHECK(info.size() == 6);
}

TEST_CASE("setupLaunch starts only what this run installed") {
  ScratchKey entry(uninstallKey());
  TempDir temp;
  StartedProgram program(temp);
  Calls calls;
  // An installation from an earlier run does not count.
  std::string folder = temp / "Apps";
  makeDirectory(folder);
  StartedProgram::placeAt(folder + "\\VANTORIX.exe");
  setText(uninstallKey(), "InstallLocation", folder);
  // No installation has run with these calls.
  REQUIRE(calls.state->installedPath.get().empty());

  CallOutcome refused = calls("setupLaunch");
  CHECK_FALSE(refused.ok);
  CHECK(refused.error == "nicht installiert");

  calls.state->installedPath.set(folder + "\\VANTORIX.exe");
  CallOutcome outcome = calls("setupLaunch");
  REQUIRE(outcome.ok);
  fake::Record r = program.record();
  CHECK(r.arguments.size() == 1);
  CHECK(equalsIgnoringCase(r.workingFolder, folder));

  calls.state->installedPath.set(folder + "\\missing\\VANTORIX.exe");
  CallOutcome failed = calls("setupLaunch");
  CHECK_FALSE(failed.ok);
  CHECK_FALSE(failed.error.empty());
}

TEST_CASE("setupPick resolves at once and sends picked when the picker closes") {
  EventRecorder recorder;
  ScopedVariable path("PATH", fake::folder());
  Calls calls(&recorder);
  std::optional<ScopedVariable> pick;
  std::string expected;
  SUBCASE("cancelled") {}
  SUBCASE("a folder chosen") {
    expected = R"(D:\Programme für alle)";
    pick.emplace(fake::kPick, expected);
  }
  CallOutcome outcome = calls("setupPick", Json::array({R"(C:\Users)"}));
  REQUIRE(outcome.ok);
  CHECK(outcome.value.is_null());
  REQUIRE(runWorkUntil(*calls.window, [&] { return !recorder.named("picked").empty(); }));
  auto picked = recorder.named("picked");
  REQUIRE(picked.size() == 1);
  CHECK(picked[0].payload == expected);
}

TEST_CASE("setupInstall runs one installation at a time and holds the close until it ends") {
  CleanProfile profile;
  EventRecorder recorder;
  Calls calls(&recorder);
  auto ended = [&] { return calls.window->holds.size() == 2; };
  SUBCASE("success: done with the installed path, then the close is released") {
    std::string folder = profile.temp() / "Apps";
    Json opts = {{"dir", folder}, {"desktop", false}, {"startMenu", false}, {"autostart", false}};
    REQUIRE(calls("setupInstall", Json::array({opts})).ok);
    // A second call while the first runs starts nothing, and still resolves.
    CallOutcome second = calls("setupInstall", Json::array({opts}));
    CHECK(second.ok);
    CHECK(second.value.is_null());
    REQUIRE(runWorkUntil(*calls.window, ended));
    CHECK(calls.window->holds == std::vector<bool>{true, false});
    CHECK(calls.window->drops.empty());  // a close that came is carried out
    // Each stage's message, as the reason for refusing the end of the session.
    CHECK(calls.window->reasons ==
          std::vector<std::string>{
              "VANTORIX wird geschlossen, falls es läuft …", "Ordner wird angelegt …",
              "Programmdateien werden kopiert …", "Bei Windows anmelden (Apps & Features) …",
              "Verknüpfungen werden erstellt …", "Installation wird überprüft …", "Fertig!"});
    auto events = recorder.events();
    REQUIRE_FALSE(events.empty());
    CHECK(events.back().name == "done");
    CHECK(events.back().payload == folder + "\\VANTORIX\\VANTORIX.exe");
    // Kept before done was sent, for setupLaunch.
    CHECK(calls.state->installedPath.get() == folder + "\\VANTORIX\\VANTORIX.exe");
    CHECK(recorder.named("done").size() == 1);
    CHECK(recorder.named("checks").size() == 1);  // one run's checklist, not two
    CHECK(recorder.named("error").empty());
  }
  SUBCASE("failure: error with the message, then the close is released; a retry starts") {
    writeFile(profile.temp() / "Apps", "a file where the folder should be");
    Json opts = {{"dir", profile.temp() / "Apps"}};
    REQUIRE(calls("setupInstall", Json::array({opts})).ok);
    REQUIRE(runWorkUntil(*calls.window, ended));
    auto errors = recorder.named("error");
    REQUIRE(errors.size() == 1);
    CHECK(errors[0].payload.get<std::string>().starts_with("Ordner "));
    CHECK(recorder.events().back().name == "error");
    CHECK(recorder.named("done").empty());
    CHECK(calls.state->installedPath.get().empty());
    // A close that came meanwhile is forgotten before the hold ends, so the
    // error stays in front of the user.
    CHECK(calls.window->drops == std::vector<size_t>{1});
    CHECK(calls.window->reasons ==
          std::vector<std::string>{"VANTORIX wird geschlossen, falls es läuft …",
                                   "Ordner wird angelegt …"});

    REQUIRE(calls("setupInstall", Json::array({opts})).ok);
    REQUIRE(runWorkUntil(*calls.window, [&] { return calls.window->holds.size() == 4; }));
    CHECK(recorder.named("error").size() == 2);
  }
}
