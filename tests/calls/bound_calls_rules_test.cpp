#include <cctype>
#include <doctest/doctest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calls/bound_calls.h"
#include "calls/uninstall_call.h"
#include "common/path.h"
#include "common/product.h"
#include "host/bridge_protocol.h"
#include "support/fixtures/event_recorder.h"
#include "support/fixtures/fake_call_window.h"
#include "support/fixtures/install_context.h"

using vx::Json;
using vx::kWebsite;
using vx::test::FakeCallWindow;

TEST_CASE("setupOpen opens only addresses on the product website") {
  const std::string base(kWebsite);
  REQUIRE(base.starts_with("https://"));
  std::string upper = base;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {base, true},
      {base + "/", true},
      {base + "/#anleitung", true},
      {base + "?lang=de", true},
      {base + "#anleitung", true},
      {base + "/hilfe/../download", true},
      {base + ".evil.example", false},
      {base + "@evil.example", false},
      {base + ":8443/", false},
      {base + "evil.example/", false},
      {base + "\\evil", false},
      {base + " /", false},
      {upper + "/#anleitung", false},
      {base.substr(0, base.size() - 1), false},
      {"http://" + base.substr(8), false},
      {" " + base, false},
      {"https://evil.example/" + base, false},
      {"", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) {
    INFO(c.url);
    CHECK(vx::mayOpen(c.url) == c.opens);
  }
}

TEST_CASE("the uninstaller is VANTORIX.exe, else CELDRIK.exe, and only in a full path") {
  struct Case {
    const char* folder;
    std::set<std::string> existing;
    const char* candidate;  // nullptr: nothing is started
  };
  const Case cases[] = {
      {R"(D:\Apps\VANTORIX)",
       {R"(D:\Apps\VANTORIX\VANTORIX.exe)"},
       R"(D:\Apps\VANTORIX\VANTORIX.exe)"},
      {R"(D:\Apps\VANTORIX)",
       {R"(D:\Apps\VANTORIX\VANTORIX.exe)", R"(D:\Apps\VANTORIX\CELDRIK.exe)"},
       R"(D:\Apps\VANTORIX\VANTORIX.exe)"},
      {R"(D:\Apps\VANTORIX)",
       {R"(D:\Apps\VANTORIX\CELDRIK.exe)"},
       R"(D:\Apps\VANTORIX\CELDRIK.exe)"},
      {R"(D:\Apps\VANTORIX\)",
       {R"(D:\Apps\VANTORIX\CELDRIK.exe)"},
       R"(D:\Apps\VANTORIX\CELDRIK.exe)"},
      {"D:/Apps/VANTORIX",
       {R"(D:\Apps\VANTORIX\VANTORIX.exe)"},
       R"(D:\Apps\VANTORIX\VANTORIX.exe)"},
      {R"(\\server\share\VANTORIX)",
       {R"(\\server\share\VANTORIX\VANTORIX.exe)"},
       R"(\\server\share\VANTORIX\VANTORIX.exe)"},
      {R"(D:\Apps\VANTORIX)", {}, nullptr},
      {R"(D:\Apps\VANTORIX)", {R"(D:\Apps\VANTORIX\vantorix.lnk)"}, nullptr},
      // Relative folders would find programs in the current folder.
      {"", {R"(VANTORIX.exe)", R"(CELDRIK.exe)"}, nullptr},
      {R"(Programs\VANTORIX)", {R"(Programs\VANTORIX\VANTORIX.exe)"}, nullptr},
      {R"(\Programs\VANTORIX)", {R"(\Programs\VANTORIX\VANTORIX.exe)"}, nullptr},
      {R"(D:Programs\VANTORIX)", {R"(D:Programs\VANTORIX\VANTORIX.exe)"}, nullptr},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.folder));
    std::vector<std::string> asked;
    auto candidate = vx::uninstallCandidate(c.folder, [&](const std::string& path) {
      asked.push_back(path);
      return c.existing.count(path) == 1;
    });
    if (c.candidate) {
      REQUIRE(candidate.has_value());
      CHECK(*candidate == c.candidate);
    } else {
      CHECK_FALSE(candidate.has_value());
    }
    // A relative folder is refused before anything is looked up.
    if (!vx::isAbsolutePath(c.folder))
      CHECK(asked.empty());
  }
}

TEST_CASE("the seven calls come in binding order and check their argument count") {
  auto window = std::make_shared<FakeCallWindow>();
  vx::test::EventRecorder recorder;
  auto calls = vx::setupCalls(window, vx::test::testSharedState(&recorder));
  std::vector<std::string> names;
  for (const vx::NamedCall& call : calls)
    names.push_back(call.first);
  CHECK(names == std::vector<std::string>{"setupInfo", "setupPick", "setupInstall", "setupLaunch",
                                          "setupOpen", "setupClose", "setupUninstall"});
  // One argument too many or too few; none of them may act.
  struct Case {
    const char* name;
    const char* arguments;
  };
  const Case cases[] = {
      {"setupInfo", R"([1])"},
      {"setupPick", R"([])"},
      {"setupPick", R"(["C:\\","D:\\"])"},
      {"setupInstall", R"([])"},
      {"setupInstall", R"([{},{}])"},
      {"setupLaunch", R"([null])"},
      {"setupOpen", R"([])"},
      {"setupClose", R"([true])"},
      {"setupUninstall", R"([""])"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name), " ", std::string(c.arguments));
    vx::CallOutcome outcome = vx::test::callNamed(calls, c.name)(Json::parse(c.arguments));
    CHECK_FALSE(outcome.ok);
    CHECK(outcome.error == "function arguments mismatch");
  }
  CHECK(window->ends == 0);
  CHECK(window->holds.empty());
  CHECK(recorder.events().empty());
}

TEST_CASE("setupInstall with an undecodable record rejects and starts nothing") {
  auto window = std::make_shared<FakeCallWindow>();
  vx::test::EventRecorder recorder;
  auto install = vx::test::callNamed(vx::setupCalls(window, vx::test::testSharedState(&recorder)),
                                     "setupInstall");
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {R"(["D:\\Apps"])", "[json.exception.type_error.302] type must be object, but is string"},
      {R"([[true,true,true]])",
       "[json.exception.type_error.302] type must be object, but is array"},
      {R"([null])", "[json.exception.type_error.302] type must be object, but is null"},
      {R"([{"dir":["D:\\Apps"]}])",
       "[json.exception.type_error.302] type must be string, but is array"},
      {R"([{"dir":"D:\\Apps","desktop":1}])",
       "[json.exception.type_error.302] type must be boolean, but is number"},
      {R"([{"autostart":"true"}])",
       "[json.exception.type_error.302] type must be boolean, but is string"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.arguments));
    vx::CallOutcome outcome = install(Json::parse(c.arguments));
    CHECK_FALSE(outcome.ok);
    CHECK(outcome.error == c.message);
  }
  CHECK(window->holds.empty());  // an installation would hold the close
  CHECK(window->runPostedWork() == 0);
  CHECK(recorder.events().empty());
}

TEST_CASE(
    "a folder or an opts member holding NUL is refused before the picker or an installation "
    "starts") {
  auto window = std::make_shared<FakeCallWindow>();
  vx::test::EventRecorder recorder;
  auto calls = vx::setupCalls(window, vx::test::testSharedState(&recorder));
  struct Case {
    const char* name;
    const char* arguments;
  };
  // Past the NUL, the environment block would carry a variable of the page's.
  const Case cases[] = {
      {"setupPick", R"(["C:\\x\u0000PSModulePath=C:\\evil"])"},
      {"setupInstall", R"([{"dir":"C:\\x\u0000PSModulePath=C:\\evil","desktop":true}])"},
      {"setupInstall", R"([{"dir":"D:\\Apps\u0000\\..\\Windows"}])"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name), " ", std::string(c.arguments));
    vx::CallOutcome outcome = vx::test::callNamed(calls, c.name)(Json::parse(c.arguments));
    CHECK_FALSE(outcome.ok);
    CHECK(outcome.error == "function argument holds a NUL character");
  }
  CHECK(window->holds.empty());  // an installation would hold the close
  CHECK(window->runPostedWork() == 0);
  CHECK(recorder.events().empty());
}

TEST_CASE("setupClose ends the loop and resolves with null") {
  auto window = std::make_shared<FakeCallWindow>();
  vx::CallOutcome outcome = vx::test::callNamed(vx::setupCalls(window, vx::test::testSharedState()),
                                                "setupClose")(Json::array());
  CHECK(outcome.ok);
  CHECK(outcome.value.is_null());
  CHECK(window->ends == 1);
}

TEST_CASE("every call whose texts hold a lone surrogate is answered and does nothing") {
  auto window = std::make_shared<FakeCallWindow>();
  vx::test::EventRecorder recorder;
  auto calls = vx::setupCalls(window, vx::test::testSharedState(&recorder));
  // Texts as the page's JSON carries them, each put into every call's
  // arguments: its own argument count, with the text in each place a text
  // can stand (a string argument, an opts member, a member's name).
  const char* texts[] = {
      R"(C:\\A\ud800)",  R"(\udc00)",  R"(C:\\\ud800\ud800)",
      R"(\udfff\ud83d)", R"(\uD800x)", R"(D:\\Apps\ud83d\ude00\udbff)",
  };
  auto argumentsOf = [](const std::string& name, const std::string& text) {
    std::string quoted = "\"" + text + "\"";
    if (name == "setupPick" || name == "setupOpen")
      return std::vector<std::string>{"[" + quoted + "]"};
    if (name == "setupInstall")
      return std::vector<std::string>{R"([{"dir":)" + quoted + R"(,"desktop":true}])",
                                      R"([{)" + quoted + R"(:true}])"};
    // Calls without arguments: the text as an argument they do not take.
    return std::vector<std::string>{"[" + quoted + "]"};
  };
  for (const vx::NamedCall& bound : calls) {
    for (const char* text : texts) {
      for (const std::string& arguments : argumentsOf(bound.first, text)) {
        std::string message =
            R"({"id":9,"name":")" + bound.first + R"(","args":)" + arguments + "}";
        INFO(message);
        std::optional<vx::PageCall> call = vx::parsePageCall(message);
        REQUIRE(call.has_value());
        CHECK(call->id == 9);
        vx::CallOutcome outcome = vx::answerPageCall(*call, &bound.second);
        CHECK_FALSE(outcome.ok);
        CHECK(outcome.error == "function argument holds malformed text");
      }
    }
  }
  CHECK(window->ends == 0);
  CHECK(window->holds.empty());
  CHECK(window->runPostedWork() == 0);
  CHECK(recorder.events().empty());
}
