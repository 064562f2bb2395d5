// Start with Windows: the value written, cleared, probed and read back, in
// the test prefix's real registry.
#include <windows.h>

#include <cstdint>
#include <doctest/doctest.h>
#include <optional>
#include <string>
#include <vector>

#include "engine/autostart.h"
#include "engine/install.h"
#include "support/fixtures/expected_keys.h"
#include "support/fixtures/install_context.h"
#include "support/fixtures/install_fixture.h"
#include "support/fixtures/registry_fixture.h"

using namespace vx;
using namespace vx::test;

namespace {

// The Run key belongs to the whole profile: only our two values are cleared
// around each test.
struct AutostartValues {
  AutostartValues() { clear(); }
  ~AutostartValues() { clear(); }
  static void clear() {
    deleteValue(runKey(), "VANTORIX");
    deleteValue(runKey(), "CELDRIK");
  }
};

}  // namespace

TEST_CASE("autostart is set or cleared, and the former value always goes") {
  CleanProfile profile;
  EventRecorder recorder;
  std::string folder = profile.temp() / "VANTORIX";
  std::string exe = folder + "\\VANTORIX.exe";

  setText(runKey(), "CELDRIK", R"("C:\old\CELDRIK.exe")");
  REQUIRE(install({folder, false, false, true}, testContext(recorder)).ok());
  CHECK(autostartValue("VANTORIX") == "\"" + exe + "\"");
  CHECK_FALSE(autostartValue("CELDRIK"));

  setText(runKey(), "CELDRIK", R"("C:\old\CELDRIK.exe")");
  REQUIRE(install({folder, false, false, false}, testContext(recorder)).ok());
  CHECK_FALSE(autostartValue("VANTORIX"));
  CHECK_FALSE(autostartValue("CELDRIK"));
  CHECK(recorder.named("checks").back().payload.size() == 2);  // no autostart line
}

TEST_CASE("the Run key is made only to turn autostart on") {
  const std::string exe = R"(D:\Apps\VANTORIX\VANTORIX.exe)";
  SUBCASE("off on a profile without the key leaves it missing") {
    ScratchKey run(runKey());
    applyAutostart(false, exe);
    CHECK_FALSE(keyExists(runKey()));
  }
  SUBCASE("on on a profile without the key makes it, holding the quoted path") {
    ScratchKey run(runKey());
    applyAutostart(true, exe);
    RegValue value = readValue(runKey(), "VANTORIX");
    CHECK(value.type == REG_SZ);
    CHECK(value.text == "\"D:\\Apps\\VANTORIX\\VANTORIX.exe\"");
    CHECK(autostartPointsAt(exe));
  }
  SUBCASE("values of other programs stay") {
    AutostartValues guard;
    setText(runKey(), "OtherTool", "other.exe");
    applyAutostart(true, exe);
    applyAutostart(false, exe);
    CHECK(readValue(runKey(), "OtherTool").text == "other.exe");
    deleteValue(runKey(), "OtherTool");
  }
}

TEST_CASE("autostartOn counts text values under either name, whatever their content") {
  AutostartValues guard;
  SUBCASE("no value") {
    CHECK_FALSE(autostartOn());
  }
  SUBCASE("former name as an empty text value") {
    setText(runKey(), "CELDRIK", "");
    CHECK(autostartOn());
  }
  SUBCASE("current name as a number only") {
    setDword(runKey(), "VANTORIX", 1);
    CHECK_FALSE(autostartOn());
  }
  SUBCASE("current name as a number, former name as text") {
    setDword(runKey(), "VANTORIX", 1);
    setText(runKey(), "CELDRIK", R"("D:\Apps\CELDRIK\CELDRIK.exe")");
    CHECK(autostartOn());
  }
  SUBCASE("current name as expandable text") {
    setText(runKey(), "VANTORIX", R"(%LOCALAPPDATA%\Programs\VANTORIX\VANTORIX.exe)",
            REG_EXPAND_SZ);
    CHECK(autostartOn());
  }
}

namespace {

// As Task Manager writes the switch: a flag in the first of four bytes, then
// the time of the change as a FILETIME (zero while on).
const std::vector<BYTE> kSwitchedOff{0x03, 0, 0, 0, 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0x01};
const std::vector<BYTE> kSwitchedOn{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct SwitchValues {
  SwitchValues() { clear(); }
  ~SwitchValues() { clear(); }
  static void clear() {
    AutostartValues::clear();
    deleteValue(startupApprovedKey(), "VANTORIX");
    deleteValue(startupApprovedKey(), "CELDRIK");
  }
};

bool autostartLineOk(const EventRecorder& recorder) {
  const Json& checks = recorder.named("checks").back().payload;
  REQUIRE(checks.back()["name"] == "Startet mit Windows");
  return checks.back()["ok"].get<bool>();
}

}  // namespace

TEST_CASE("a first byte that is odd switches the entry off") {
  struct Case {
    std::vector<std::uint8_t> data;
    bool off;
  };
  const Case cases[] = {
      {{}, false},
      {{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {{0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {{0x00}, false},
      {{0x03, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
      {{0x07, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
      {{0x01}, true},
      {{0x02, 0x01, 0, 0}, false},
  };
  for (const Case& c : cases) {
    INFO(c.data.size(), " bytes, first ", c.data.empty() ? -1 : c.data[0]);
    CHECK(switchedOffMark(c.data) == c.off);
  }
}

TEST_CASE("the Run value and the user's switch decide together whether Windows starts it") {
  CleanProfile profile;
  std::string folder = profile.temp() / "VANTORIX";
  std::string exe = folder + "\\VANTORIX.exe";
  struct Case {
    const char* name;
    bool valueRight;
    bool switchedOff;
  };
  const Case cases[] = {
      {"right value, not switched off", true, false},
      {"right value, switched off", true, true},
      {"wrong value, not switched off", false, false},
      {"wrong value, switched off", false, true},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    SwitchValues guard;
    auto arrange = [&] {
      setText(runKey(), "VANTORIX",
              c.valueRight ? "\"" + exe + "\"" : R"("C:\elsewhere\VANTORIX.exe")");
      if (c.switchedOff)
        setBinary(startupApprovedKey(), "VANTORIX", kSwitchedOff);
      else
        deleteValue(startupApprovedKey(), "VANTORIX");
    };
    arrange();
    // What the Options pane shows and what the checklist's line rests on.
    CHECK(autostartOn() == !c.switchedOff);
    CHECK(autostartRegistered());
    CHECK(autostartPointsAt(exe) == (c.valueRight && !c.switchedOff));

    // The user ticks autostart: the latest choice wins.
    EventRecorder asked;
    REQUIRE(install({folder, false, false, true}, testContext(asked)).ok());
    CHECK(autostartValue("VANTORIX") == "\"" + exe + "\"");
    CHECK(readValue(startupApprovedKey(), "VANTORIX").type == REG_NONE);
    CHECK(autostartLineOk(asked));
    CHECK(autostartOn());

    // The silent update repeats the earlier choice and leaves the switch.
    arrange();
    InstallOptions repeated{folder, false, false, autostartRegistered()};
    repeated.keepAutostartSwitch = true;
    EventRecorder silent;
    REQUIRE(install(repeated, testContext(silent)).ok());
    CHECK(autostartValue("VANTORIX") == "\"" + exe + "\"");
    RegValue mark = readValue(startupApprovedKey(), "VANTORIX");
    if (c.switchedOff)
      CHECK(mark.bytes == kSwitchedOff);
    else
      CHECK(mark.type == REG_NONE);
    CHECK(autostartLineOk(silent) == !c.switchedOff);
  }
}

TEST_CASE("ticking autostart keeps an entry the user switched on, and another program's switch") {
  CleanProfile profile;
  SwitchValues guard;
  std::string folder = profile.temp() / "VANTORIX";
  setBinary(startupApprovedKey(), "VANTORIX", kSwitchedOn);
  setBinary(startupApprovedKey(), "OtherTool", kSwitchedOff);
  REQUIRE(install({folder, false, false, true}, testContext()).ok());
  CHECK(readValue(startupApprovedKey(), "VANTORIX").bytes == kSwitchedOn);
  CHECK(readValue(startupApprovedKey(), "OtherTool").bytes == kSwitchedOff);
  deleteValue(startupApprovedKey(), "OtherTool");
}

TEST_CASE("an entry switched off under either name does not count as on") {
  SwitchValues guard;
  setText(runKey(), "CELDRIK", R"("C:\old\CELDRIK.exe")");
  setBinary(startupApprovedKey(), "CELDRIK", kSwitchedOff);
  CHECK_FALSE(autostartOn());
  setText(runKey(), "VANTORIX", R"("C:\Apps\VANTORIX\VANTORIX.exe")");
  CHECK(autostartOn());
  setBinary(startupApprovedKey(), "VANTORIX", kSwitchedOff);
  CHECK_FALSE(autostartOn());
  CHECK(autostartRegistered());
}

TEST_CASE("the entry moving from the former name takes the user's switch with it") {
  const std::string exe = R"(C:\Apps\VANTORIX\VANTORIX.exe)";
  using Mark = std::optional<std::vector<BYTE>>;  // none: no switch value
  struct Case {
    const char* name;
    bool newValueThere;  // a VANTORIX value before the run
    Mark formerMark;     // CELDRIK's switch before the run
    Mark newMark;        // VANTORIX's switch before the run
    AutostartSwitch choice;
    Mark formerAfter;
    Mark newAfter;
  };
  const Mark none;
  const Case cases[] = {
      {"switched off, repeated by the silent update: stays off", false, kSwitchedOff, none,
       AutostartSwitch::KeepAsFound, none, kSwitchedOff},
      {"switched on, repeated: stays on", false, kSwitchedOn, none, AutostartSwitch::KeepAsFound,
       none, kSwitchedOn},
      {"never switched, a mark left under the new name: on, as the former entry was", false, none,
       kSwitchedOff, AutostartSwitch::KeepAsFound, none, none},
      {"switched off, the user ticks it now: on", false, kSwitchedOff, none,
       AutostartSwitch::FollowChoice, none, none},
      {"a value of the new name already there decides: nothing moves", true, kSwitchedOff,
       kSwitchedOn, AutostartSwitch::KeepAsFound, kSwitchedOff, kSwitchedOn},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    SwitchValues guard;
    setText(runKey(), "CELDRIK", R"("C:\old\CELDRIK\CELDRIK.exe")");
    if (c.newValueThere)
      setText(runKey(), "VANTORIX", "\"" + exe + "\"");
    if (c.formerMark)
      setBinary(startupApprovedKey(), "CELDRIK", *c.formerMark);
    if (c.newMark)
      setBinary(startupApprovedKey(), "VANTORIX", *c.newMark);

    applyAutostart(true, exe, c.choice);

    CHECK(autostartValue("VANTORIX") == "\"" + exe + "\"");
    CHECK_FALSE(autostartValue("CELDRIK"));
    RegValue formerAfter = readValue(startupApprovedKey(), "CELDRIK");
    RegValue newAfter = readValue(startupApprovedKey(), "VANTORIX");
    CHECK((formerAfter.type == REG_BINARY) == c.formerAfter.has_value());
    CHECK((newAfter.type == REG_BINARY) == c.newAfter.has_value());
    if (c.formerAfter)
      CHECK(formerAfter.bytes == *c.formerAfter);
    if (c.newAfter)
      CHECK(newAfter.bytes == *c.newAfter);
    // What the next wizard shows, and what Windows does at the next sign-in.
    CHECK(autostartOn() == !(c.newAfter && switchedOffMark(*c.newAfter)));
  }
}

TEST_CASE("turning autostart off moves no switch") {
  SwitchValues guard;
  setText(runKey(), "CELDRIK", R"("C:\old\CELDRIK\CELDRIK.exe")");
  setBinary(startupApprovedKey(), "CELDRIK", kSwitchedOff);
  applyAutostart(false, R"(C:\Apps\VANTORIX\VANTORIX.exe)");
  CHECK_FALSE(autostartValue("VANTORIX"));
  CHECK_FALSE(autostartValue("CELDRIK"));
  CHECK(readValue(startupApprovedKey(), "VANTORIX").type == REG_NONE);
}
