// The built-in loader against the real registry of the test prefix and the
// probe runtime (tests/support/probes/webview2_runtime.cpp), a browser DLL of ours that
// records how it was called and reports back later, as the runtime does.
#include <windows.h>

#include <doctest/doctest.h>
#include <optional>
#include <string>

#include "common/handles.h"
#include "common/text.h"
#include "common/webview2_registration.h"
#include "host/runtime_loader.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/runtime_copies.h"
#include "support/fixtures/runtime_registrations.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"
#include "support/probes/webview2_runtime_record.h"

using namespace vx;
using namespace vx::test;

namespace {

const std::string kProbeFolder = buildPath("test-programs/probe-webview2-runtime");
const std::string kProbeDll = kProbeFolder + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

template <class Function>
Function probeExport(const char* name) {
  HMODULE probe = GetModuleHandleW(toWide(kProbeDll).c_str());
  if (!probe)
    return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(probe, name)));
}

void resetProbe() {
  if (auto reset = probeExport<ProbeResetFunction>("probeReset"))
    reset();
}

ProbeRecord probeRecord() {
  auto read = probeExport<ProbeRecordFunction>("probeRecord");
  REQUIRE(static_cast<bool>(read));
  return *read();
}

// The probe runtime registered for the current user, with a fresh record.
struct ProbeInstalled {
  ProbeInstalled() {
    registrations.add(kUser, "120.0.2210.91", kProbeFolder);
    resetProbe();
  }
  RuntimeRegistrations registrations;
  ComApartment apartment{COINIT_APARTMENTTHREADED};
};

}  // namespace

namespace {

// A runtime's version folder under `root`, holding the browser DLL or not.
std::string versionFolder(const TempDir& root, const std::string& name, bool withDll = true) {
  std::string folder = root / name;
  makeDirectory(folder);
  if (withDll) {
    makeDirectory(folder + "\\EBWebView");
    makeDirectory(folder + "\\EBWebView\\x64");
    writeFile(folder + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll", "MZ");
  }
  return folder;
}

}  // namespace

TEST_CASE(
    "the browser DLL comes from the first of the four registrations that is present and has it") {
  TempDir root;
  const std::string machine = versionFolder(root, "machine");
  const std::string native = versionFolder(root, "native");
  const std::string userWow = versionFolder(root, "user-wow");
  const std::string user = versionFolder(root, "user");
  const std::string emptied = versionFolder(root, "emptied", false);
  using Entry = std::pair<std::optional<std::string>, std::optional<std::string>>;  // pv, folder
  const Entry none{};
  struct Case {
    const char* name;
    Entry machine, native, userWow, user;  // in the gate's order
    std::optional<std::string> folder;     // whose DLL is found; none: no runtime
  };
  const Case cases[] = {
      {"machine-wide 0.0.0.0 and a per-user runtime",
       {"0.0.0.0", machine},
       none,
       none,
       {"121.0.1", user},
       user},
      {"machine-wide only", {"120.0.1", machine}, none, none, none, machine},
      {"both usual ones: machine-wide first",
       {"120.0.1", machine},
       none,
       none,
       {"121.0.1", user},
       machine},
      {"per-user only", none, none, none, {"121.0.1", user}, user},
      {"nothing", none, none, none, none, std::nullopt},
      {"per-user 0.0.0.0 only", none, none, none, {"0.0.0.0", user}, std::nullopt},
      {"machine-wide in the native tree only", none, {"120.0.1", native}, none, none, native},
      {"per-user in the 32-bit tree only", none, none, {"121.0.1", userWow}, none, userWow},
      {"all four: in the gate's order",
       {"120.0.1", machine},
       {"120.0.2", native},
       {"121.0.1", userWow},
       {"121.0.2", user},
       machine},
      {"the native machine-wide one before the per-user ones",
       none,
       {"120.0.2", native},
       {"121.0.1", userWow},
       {"121.0.2", user},
       native},
      {"a machine-wide registration whose DLL is gone gives way to the user's",
       {"120.0.1", emptied},
       none,
       none,
       {"121.0.1", user},
       user},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    RuntimeRegistrations registrations;
    registrations.add(kMachine, c.machine.first, c.machine.second);
    registrations.add(kMachineNative, c.native.first, c.native.second);
    registrations.add(kUserWow, c.userWow.first, c.userWow.second);
    registrations.add(kUser, c.user.first, c.user.second);
    Result<BrowserDll> found = findBrowserDll();
    CHECK(found.ok() == c.folder.has_value());
    if (c.folder)
      CHECK(found->path == *c.folder + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  }
}

TEST_CASE("the registered versions read per location, for the runtime gate as well") {
  RuntimeRegistrations registrations;
  registrations.add(kMachine, "0.0.0.0", {});
  registrations.add(kUser, "121.0.2277.83", {});
  CHECK(webview2Version(kMachineEdgeUpdate) == "0.0.0.0");
  CHECK(webview2Version(kUserEdgeUpdate) == "121.0.2277.83");
  CHECK(webview2Version(kMachineNativeEdgeUpdate).empty());
  CHECK(webview2Version(kUserWowEdgeUpdate).empty());
}

TEST_CASE("without a registered runtime no environment is made") {
  RuntimeRegistrations registrations;
  ComApartment apartment(COINIT_APARTMENTTHREADED);
  Result<BrowserEnvironment> result = createEnvironment("C:\\data");
  CHECK_FALSE(result.status().ok());
}

TEST_CASE("a registered folder without the browser DLL fails naming the DLL") {
  TempDir folder;
  RuntimeRegistrations registrations;
  registrations.add(kUser, "121.0.1", folder.path());
  ComApartment apartment(COINIT_APARTMENTTHREADED);
  Result<BrowserEnvironment> result = createEnvironment(folder / "data");
  CHECK_FALSE(result.status().ok());
  CHECK(result.status().message().find(
            folder.path() + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll") != std::string::npos);
}

TEST_CASE("a data folder that is not a full path never reaches the runtime") {
  ProbeInstalled probe;
  // Empty would put the browser's profile beside the setup program, the
  // others under whatever folder is current.
  for (const char* folder : {"", "VANTORIX-Setup-webview", "\\Temp\\VANTORIX-Setup-webview",
                             "C:Temp\\VANTORIX-Setup-webview"}) {
    INFO(std::string(folder));
    Result<BrowserEnvironment> result = createEnvironment(folder);
    CHECK_FALSE(result.status().ok());
  }
  const bool probeLoaded = GetModuleHandleW(toWide(kProbeDll).c_str()) != nullptr;
  CHECK((!probeLoaded || probeRecord().calls == 0));
}

TEST_CASE("the loader calls the runtime as it expects and hands on its environment") {
  ProbeInstalled probe;
  ScopedVariable behaviour("VX_PROBE_RUNTIME", std::nullopt);
  const std::string dataFolder = "C:\\Users\\Jürgen\\Temp\\VANTORIX-Setup-webview";

  Result<BrowserEnvironment> result = createEnvironment(dataFolder);
  REQUIRE(result.status().ok());
  REQUIRE(result.value());

  ProbeRecord seen = probeRecord();
  CHECK(seen.calls == 1);
  CHECK(seen.firstArgument == 1);
  CHECK(seen.runtimeType == 0);
  CHECK(std::wstring(seen.userDataFolder) == toWide(dataFolder));
  CHECK_FALSE(seen.optionsGiven);
  CHECK(seen.handlerAnswersOwnIid);
  CHECK(seen.handlerRefusesOthers);
  CHECK(seen.handlerResult == S_OK);
  CHECK(seen.handlerReleased);  // the loader kept no reference of its own

  // The version comes from the probe's sibling DLL: loading the probe resolved
  // its dependency from its own folder.
  LPWSTR version = nullptr;
  REQUIRE(result.value()->get_BrowserVersionString(&version) == S_OK);
  CoTaskMem owned(version);
  CHECK(std::wstring(version) == kProbeVersion);

  result.value().reset();
  CHECK(GetModuleHandleW(toWide(kProbeDll).c_str()) != nullptr);  // never unloaded
}

TEST_CASE("a refused call is tried once more, and only once; so is a failure the runtime reports") {
  // A refusal is repeated at once; a failure reported through the handler
  // starts everything once more. Either way there are two calls at most.
  struct Case {
    const char* behaviour;
    bool ok;
    int calls;
    unsigned long code;   // of a failure
    const char* message;  // in a failure's text
  };
  const Case cases[] = {
      {"refuse=1", true, 2, 0, ""},
      {"refuse=2", false, 2, 0x8000FFFFul, "0x8000FFFF"},
      {"report=failure-once", true, 2, 0, ""},
      {"report=failure", false, 2, 0x80070005ul, "creating the browser environment again"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.behaviour));
    ProbeInstalled probe;
    ScopedVariable behaviour("VX_PROBE_RUNTIME", std::string(c.behaviour));
    Result<BrowserEnvironment> result = createEnvironment("C:\\data");
    CHECK(result.status().ok() == c.ok);
    CHECK((result.ok() && result.value()) == c.ok);
    CHECK(probeRecord().calls == c.calls);
    if (!c.ok) {
      CHECK(result.status().codeKind() == vx::CodeKind::Hresult);
      CHECK(result.status().code() == c.code);
      CHECK(vx::describe(result.status()).find(c.message) != std::string::npos);
    }
  }
}

TEST_CASE("a report without an environment is a failure") {
  struct Case {
    const char* behaviour;
    const char* message;
    int calls;
  };
  const Case cases[] = {
      // A failure code gets the second start; an object that is no
      // environment is no passing trouble.
      {"report=failure", "0x80070005", 2},
      {"report=stranger", "ICoreWebView2Environment", 1},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.behaviour));
    ProbeInstalled probe;
    ScopedVariable behaviour("VX_PROBE_RUNTIME", std::string(c.behaviour));
    Result<BrowserEnvironment> result = createEnvironment("C:\\data");
    CHECK_FALSE(result.status().ok());
    CHECK(vx::describe(result.status()).find(c.message) != std::string::npos);
    CHECK(probeRecord().calls == c.calls);
  }
}

TEST_CASE("the second start reads the registration afresh and loads the runtime found there") {
  // An update swapped the runtime's version folder while the first start ran.
  ProbeRuntimes runtimes;
  const std::string before = runtimes.add("120.0.2210.91");
  const std::string after = runtimes.add("121.0.2277.83");
  RuntimeRegistrations registrations;
  registrations.add(kUser, "120.0.2210.91", before);
  ScopedVariable behaviour("VX_PROBE_RUNTIME", "report=failure-once move-to=" + after);
  ComApartment apartment(COINIT_APARTMENTTHREADED);

  Result<BrowserEnvironment> result = createEnvironment("C:\\data");
  REQUIRE(result.status().ok());
  CHECK(result.value());
  CHECK(runtimes.record(before).calls == 1);
  CHECK(runtimes.record(after).calls == 1);
  result.value().reset();
}

TEST_CASE("waiting for a runtime that never reports ends") {
  ProbeInstalled probe;
  ScopedVariable behaviour("VX_PROBE_RUNTIME", std::string("report=never"));

  SUBCASE("at the time limit") {
    Result<BrowserEnvironment> result =
        createEnvironment("C:\\data", std::chrono::milliseconds(300));
    CHECK_FALSE(result.status().ok());
    CHECK(result.status().message().find("in time") != std::string::npos);
  }
  SUBCASE("when the program is asked to end, leaving the request for its own loop") {
    PostQuitMessage(7);
    Result<BrowserEnvironment> result = createEnvironment("C:\\data");
    CHECK_FALSE(result.status().ok());
    MSG message;
    REQUIRE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CHECK(message.wParam == 7);
  }
}
