// Detecting the WebView2 runtime in the test prefix's real registry: any of
// its four registrations counts, as long as it holds a real version.
#include <doctest/doctest.h>
#include <optional>
#include <string>
#include <vector>

#include "gate/runtime_detection.h"
#include "support/fixtures/runtime_registrations.h"

using namespace vx;
using namespace vx::test;

TEST_CASE("the runtime counts as installed when any registration holds a real version") {
  struct Registration {
    const Place* place;
    std::optional<std::string> version;
  };
  struct Case {
    const char* what;
    std::vector<Registration> registrations;
    bool installed;
  };
  const Case cases[] = {
      {"machine-wide, 32-bit tree", {{&kMachine, "120.0.2210.91"}}, true},
      {"machine-wide, native tree", {{&kMachineNative, "120.0.2210.91"}}, true},
      {"per user, 32-bit tree", {{&kUserWow, "120.0.2210.91"}}, true},
      {"per user only", {{&kUser, "120.0.2210.91"}}, true},
      {"an uninstall's 0.0.0.0 machine-wide does not hide a per-user runtime",
       {{&kMachine, "0.0.0.0"}, {&kMachineNative, "0.0.0.0"}, {&kUser, "121.0.2277.83"}},
       true},
      {"nothing registered", {}, false},
      {"folders but no version", {{&kMachine, std::nullopt}, {&kUser, std::nullopt}}, false},
      {"empty versions everywhere",
       {{&kMachine, ""}, {&kMachineNative, ""}, {&kUserWow, ""}, {&kUser, ""}},
       false},
      {"0.0.0.0 everywhere",
       {{&kMachine, "0.0.0.0"},
        {&kMachineNative, "0.0.0.0"},
        {&kUserWow, "0.0.0.0"},
        {&kUser, "0.0.0.0"}},
       false},
  };
  for (const Case& c : cases) {
    INFO(c.what);
    RuntimeRegistrations registrations;
    // A browser folder beside each, so only the version decides.
    for (const Registration& r : c.registrations)
      registrations.add(*r.place, r.version, "C:\\runtime");
    CHECK(webview2Installed() == c.installed);
  }
}

TEST_CASE("a version that is not text counts as no version") {
  RuntimeRegistrations registrations;
  registrations.addNumericVersion(kUser, 120);
  CHECK_FALSE(webview2Installed());
}
