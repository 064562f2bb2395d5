#include <doctest/doctest.h>
#include <optional>
#include <string>
#include <vector>

#include "common/webview2_registration.h"

using vx::RuntimeRegistration;

TEST_CASE("a runtime version counts as installed unless empty or exactly 0.0.0.0") {
  struct Case {
    const char* version;
    bool present;
  };
  const Case cases[] = {
      {"120.0.2210.91", true}, {"", false},        {"0.0.0.0", false},
      {"0.0.0.1", true},       {"0.0.0.0 ", true}, {"1", true},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.version));
    CHECK(vx::isPresentVersion(c.version) == c.present);
  }
}

TEST_CASE("the browser folder is the first one registered as present that holds the DLL") {
  const RuntimeRegistration none{"", ""};
  const RuntimeRegistration machine{
      "120.0.1", R"(C:\Program Files (x86)\Microsoft\EdgeWebView\Application\120.0.1)"};
  const RuntimeRegistration machineNative{
      "120.0.2", R"(C:\Program Files\Microsoft\EdgeWebView\Application\120.0.2)"};
  const RuntimeRegistration userWow{"121.0.3", R"(C:\Users\ana\AppData\Local\Wow\121.0.3)"};
  const RuntimeRegistration user{
      "121.0.5", R"(C:\Users\ana\AppData\Local\Microsoft\EdgeWebView\Application\121.0.5)"};
  const RuntimeRegistration gone{"119.0.9", R"(C:\Emptied)"};  // a folder without the DLL
  struct Case {
    const char* name;
    std::vector<RuntimeRegistration> registrations;  // in the gate's order
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {"all four: machine-wide in the 32-bit tree first",
       {machine, machineNative, userWow, user},
       machine.folder},
      {"machine-wide leftover 0.0.0.0 does not shadow the user's runtime",
       {{"0.0.0.0", R"(C:\Old)"}, none, none, user},
       user.folder},
      {"machine-wide folder without a version", {{"", R"(C:\Old)"}, none, none, user}, user.folder},
      {"machine-wide version without a folder", {{"120.0.1", ""}, none, none, user}, user.folder},
      {"machine-wide only", {machine, none, none, none}, machine.folder},
      {"user only", {none, none, none, user}, user.folder},
      {"machine-wide in the native tree only",
       {none, machineNative, none, none},
       machineNative.folder},
      {"per-user in the 32-bit tree only", {none, none, userWow, none}, userWow.folder},
      {"native machine-wide before the user's",
       {none, machineNative, userWow, user},
       machineNative.folder},
      {"a registration whose DLL is gone gives way to the next",
       {gone, none, userWow, user},
       userWow.folder},
      {"only registrations whose DLL is gone", {gone, none, none, gone}, std::nullopt},
      {"user leftover 0.0.0.0 only", {none, none, none, {"0.0.0.0", R"(C:\User)"}}, std::nullopt},
      {"versions but no folders", {{"120.0.1", ""}, none, none, {"121.0.5", ""}}, std::nullopt},
      {"nothing registered", {none, none, none, none}, std::nullopt},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    std::vector<std::string> asked;
    auto holdsDll = [&asked, &gone](const std::string& folder) {
      asked.push_back(folder);
      return folder != gone.folder;
    };
    CHECK(vx::chooseBrowserFolder(c.registrations, holdsDll) == c.folder);
    // Only folders of present versions are looked at.
    for (const std::string& folder : asked)
      CHECK(folder != R"(C:\Old)");
  }
}
