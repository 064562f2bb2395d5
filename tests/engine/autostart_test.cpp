// Start with Windows: the value written, cleared, probed and read back, in
// the test prefix's real registry.
#include <windows.h>

#include <doctest/doctest.h>
#include <string>

#include "engine/autostart.h"
#include "engine/install.h"
#include "support/install_context.h"
#include "support/install_fixture.h"
#include "support/registry_fixture.h"

using namespace vx;
using namespace vx::test;

namespace {

const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run key belongs to the whole profile: only our two values are cleared
// around each test.
struct AutostartValues {
  AutostartValues() { clear(); }
  ~AutostartValues() { clear(); }
  static void clear() {
    deleteValue(kRun, "VANTORIX");
    deleteValue(kRun, "CELDRIK");
  }
};

}  // namespace

TEST_CASE("autostart is set or cleared, and the former value always goes") {
  CleanProfile profile;
  EventRecorder recorder;
  std::string folder = profile.temp() / "VANTORIX";
  std::string exe = folder + "\\VANTORIX.exe";

  setText(kRun, "CELDRIK", R"("C:\old\CELDRIK.exe")");
  REQUIRE(install({folder, false, false, true}, testContext(recorder)).status.ok());
  CHECK(autostartValue("VANTORIX") == "\"" + exe + "\"");
  CHECK_FALSE(autostartValue("CELDRIK"));

  setText(kRun, "CELDRIK", R"("C:\old\CELDRIK.exe")");
  REQUIRE(install({folder, false, false, false}, testContext(recorder)).status.ok());
  CHECK_FALSE(autostartValue("VANTORIX"));
  CHECK_FALSE(autostartValue("CELDRIK"));
  CHECK(recorder.named("checks").back().payload.size() == 2);  // no autostart line
}

TEST_CASE("the Run key is made only to turn autostart on") {
  const std::string exe = R"(D:\Apps\VANTORIX\VANTORIX.exe)";
  SUBCASE("off on a profile without the key leaves it missing") {
    ScratchKey run(kRun);
    applyAutostart(false, exe);
    CHECK_FALSE(keyExists(kRun));
  }
  SUBCASE("on on a profile without the key makes it, holding the quoted path") {
    ScratchKey run(kRun);
    applyAutostart(true, exe);
    RegValue value = readValue(kRun, "VANTORIX");
    CHECK(value.type == REG_SZ);
    CHECK(value.text == "\"D:\\Apps\\VANTORIX\\VANTORIX.exe\"");
    CHECK(autostartPointsAt(exe));
  }
  SUBCASE("values of other programs stay") {
    AutostartValues guard;
    setText(kRun, "OtherTool", "other.exe");
    applyAutostart(true, exe);
    applyAutostart(false, exe);
    CHECK(readValue(kRun, "OtherTool").text == "other.exe");
    deleteValue(kRun, "OtherTool");
  }
}

TEST_CASE("autostartOn counts text values under either name, whatever their content") {
  AutostartValues guard;
  SUBCASE("no value") {
    CHECK_FALSE(autostartOn());
  }
  SUBCASE("former name as an empty text value") {
    setText(kRun, "CELDRIK", "");
    CHECK(autostartOn());
  }
  SUBCASE("current name as a number only") {
    setDword(kRun, "VANTORIX", 1);
    CHECK_FALSE(autostartOn());
  }
  SUBCASE("current name as a number, former name as text") {
    setDword(kRun, "VANTORIX", 1);
    setText(kRun, "CELDRIK", R"("D:\Apps\CELDRIK\CELDRIK.exe")");
    CHECK(autostartOn());
  }
  SUBCASE("current name as expandable text") {
    setText(kRun, "VANTORIX", R"(%LOCALAPPDATA%\Programs\VANTORIX\VANTORIX.exe)", REG_EXPAND_SZ);
    CHECK(autostartOn());
  }
}
