// The choice of runtime as data: what a named folder must be, in which order
// the installed runtimes are read, and what the gate and the loader make of
// the same choice.
#include <doctest/doctest.h>
#include <string>
#include <utility>
#include <vector>

#include "common/webview2_runtime_choice.h"

using namespace vx;

namespace {

LoaderOverrides folderNamed(const std::string& folder) {
  LoaderOverrides overrides;
  overrides.browserFolder = OverrideValue{folder, "HKLM policy \"*\""};
  return overrides;
}

const auto kEverywhere = [](const std::string&) { return true; };
const auto kNowhere = [](const std::string&) { return false; };

}  // namespace

TEST_CASE("a named folder must be a full path outside an Edge browser's installation") {
  struct Case {
    const char* folder;
    bool usable;
    DWORD code;  // the Windows error of a refusal, or 0
  };
  const Case cases[] = {
      {R"(C:\Program Files\Microsoft Edge WebView2 Runtime Redistributable 120.0.2210.91 x64)",
       true, 0},
      {R"(C:\Program Files (x86)\Microsoft\EdgeWebView\Application\120.0.2210.91)", true, 0},
      {R"(\\server\share\WebView2\120.0.2210.91)", true, 0},
      {R"(C:\Program Files (x86)\Microsoft\Edge Beta\Application\121.0.2277.4)", true, 0},
      {R"(C:\Program Files (x86)\Microsoft\Edge\Application\120.0.2210.91)", false,
       ERROR_NOT_SUPPORTED},
      {R"(C:/program files (x86)/microsoft/EDGE/application/120.0.2210.91)", false,
       ERROR_NOT_SUPPORTED},
      {R"(C:\Program Files (x86)\Microsoft\Edge\Application)", false, ERROR_NOT_SUPPORTED},
      {"WebView2", false, 0},
      {R"(.\WebView2)", false, 0},
      {R"(\WebView2)", false, 0},
      {R"(C:WebView2)", false, 0},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.folder));
    int reads = 0;
    RuntimeChoice choice =
        chooseRuntime(folderNamed(c.folder), [&reads](ReleaseChannel, const EdgeUpdateLocation&) {
          ++reads;
          return RuntimeRegistration{"120.0.1", "C:\\Runtime"};
        });
    CHECK(reads == 0);  // a named folder replaces the installed runtimes
    REQUIRE(choice.named);
    CHECK(choice.named->usable.ok() == c.usable);
    if (c.code != 0)
      CHECK(choice.named->usable.code() == c.code);
    // Present on disk or not, an unusable folder is no runtime to either.
    CHECK(runtimeAvailable(choice, kEverywhere) == c.usable);
    Result<BrowserDll> dll = locateBrowserDll(choice, kEverywhere);
    CHECK(dll.ok() == c.usable);
    if (dll.ok())
      CHECK(dll->kind == RuntimeKind::FixedVersion);
  }
}

TEST_CASE("installed runtimes are read channel by channel, machine-wide before per user") {
  LoaderOverrides overrides;
  overrides.searchKind = ChannelSearchKind::LeastStable;
  overrides.channels = ChannelSet{0b0011};  // Stable and Beta
  std::vector<std::pair<ReleaseChannel, const EdgeUpdateLocation*>> reads;
  chooseRuntime(overrides, [&reads](ReleaseChannel channel, const EdgeUpdateLocation& location) {
    reads.emplace_back(channel, &location);
    return RuntimeRegistration{};
  });
  using C = ReleaseChannel;
  const std::vector<std::pair<ReleaseChannel, const EdgeUpdateLocation*>> expected = {
      {C::Beta, &kMachineEdgeUpdate},   {C::Beta, &kMachineNativeEdgeUpdate},
      {C::Beta, &kUserWowEdgeUpdate},   {C::Beta, &kUserEdgeUpdate},
      {C::Stable, &kMachineEdgeUpdate}, {C::Stable, &kMachineNativeEdgeUpdate},
      {C::Stable, &kUserWowEdgeUpdate}, {C::Stable, &kUserEdgeUpdate},
  };
  CHECK(reads == expected);
}

TEST_CASE("the gate and the loader read one choice") {
  RuntimeChoice registered;
  registered.installed = {{"0.0.0.0", R"(C:\Old)"}, {"121.0.1", R"(C:\User\121.0.1)"}};
  RuntimeChoice none;
  none.installed = {{"0.0.0.0", R"(C:\Old)"}, {"", R"(C:\User)"}};
  RuntimeChoice named = chooseRuntime(folderNamed(R"(C:\Fixed\120)"), {});
  struct Case {
    const char* what;
    const RuntimeChoice& choice;
    bool dllsThere;
    bool available;  // the gate
    bool located;    // the loader
    RuntimeKind kind;
  };
  const Case cases[] = {
      {"a registered runtime", registered, true, true, true, RuntimeKind::Installed},
      {"no registration with a present version", none, true, false, false, RuntimeKind::Installed},
      {"a named folder with the runtime", named, true, true, true, RuntimeKind::FixedVersion},
      {"a named folder without it", named, false, false, false, RuntimeKind::FixedVersion},
      // The one place they differ: detection goes by the registration, as
      // the runtime's installer writes it, and never looks into its folder.
      {"a registered runtime whose folder lost its DLL", registered, false, true, false,
       RuntimeKind::Installed},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    auto dlls = c.dllsThere ? BrowserDllCheck(kEverywhere) : BrowserDllCheck(kNowhere);
    CHECK(runtimeAvailable(c.choice, dlls) == c.available);
    Result<BrowserDll> dll = locateBrowserDll(c.choice, dlls);
    CHECK(dll.ok() == c.located);
    if (dll.ok())
      CHECK(dll->kind == c.kind);
  }
}
