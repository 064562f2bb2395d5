/*
 * Table-driven checks of two rules: which version strings count as an installed runtime, and which
 * of two registrations, machine-wide or per-user, supplies the browser folder. The second rule
 * builds on the first, since a registration is passed over when its version is empty or 0.0.0.0.
 */
#include <doctest/doctest.h>
#include <optional>
#include <string>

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

TEST_CASE("the browser folder comes from the first location whose version is present") {
  struct Case {
    const char* name;
    // Rows give the version first, then the folder; both are string literals, so a swapped pair
    // would still compile.
    RuntimeRegistration machine;
    RuntimeRegistration user;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {"both installed: machine-wide first",
       {"120.0.1", R"(C:\Program Files (x86)\Microsoft\EdgeWebView\Application\120.0.1)"},
       {"121.0.5", R"(C:\Users\ana\AppData\Local\Microsoft\EdgeWebView\Application\121.0.5)"},
       R"(C:\Program Files (x86)\Microsoft\EdgeWebView\Application\120.0.1)"},
      {"machine-wide leftover 0.0.0.0 does not shadow the user's runtime",
       {"0.0.0.0", R"(C:\Old)"},
       {"121.0.5", R"(C:\User)"},
       R"(C:\User)"},
      {"machine-wide folder without a version",
       {"", R"(C:\Old)"},
       {"121.0.5", R"(C:\User)"},
       R"(C:\User)"},
      {"machine-wide version without a folder",
       {"120.0.1", ""},
       {"121.0.5", R"(C:\User)"},
       R"(C:\User)"},
      {"machine-wide only", {"120.0.1", R"(C:\Machine)"}, {"", ""}, R"(C:\Machine)"},
      {"user only", {"", ""}, {"121.0.5", R"(C:\User)"}, R"(C:\User)"},
      {"user leftover 0.0.0.0 only", {"", ""}, {"0.0.0.0", R"(C:\User)"}, std::nullopt},
      {"versions but no folders", {"120.0.1", ""}, {"121.0.5", ""}, std::nullopt},
      {"nothing registered", {"", ""}, {"", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    // Compares the whole optional, so an empty folder string would not pass where nullopt is
    // expected.
    CHECK(vx::chooseBrowserFolder(c.machine, c.user) == c.folder);
  }
}
