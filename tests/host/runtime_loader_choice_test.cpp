// Which runtime the built-in loader starts, by the runtimes' registrations,
// an administrator's policies and the user's environment: each state set up
// in the test prefix's real registry, with copies of the probe runtime
// (tests/support/probes/webview2_runtime.cpp) as the runtimes, and started
// through the real loader. The runtime gate must give the same answer for
// each state: a runtime to start, or none.
#include <windows.h>

#include <doctest/doctest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/text.h"
#include "gate/runtime_detection.h"
#include "host/runtime_loader.h"
#include "support/fixtures/runtime_copies.h"
#include "support/fixtures/runtime_registrations.h"
#include "support/fixtures/scoped_environment.h"

using namespace vx;
using namespace vx::test;

namespace {

// The file name this test program runs under: what a policy for "this
// program" is named by.
std::string ownFileName() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path);
  return toUtf8(name.substr(name.find_last_of(L'\\') + 1));
}

// Every runtime of the table, one probe copy each, made once: a copy stays
// loaded once the loader loaded it.
class Runtimes {
 public:
  Runtimes() {
    for (const char* name : {"machine", "native", "user", "user-wow", "beta", "dev", "canary",
                             "policy", "own", "user-policy", "variable"})
      folders_[name] = probes_.add(name);
    folders_["emptied"] = probes_.addEmpty("emptied");
    folders_["edge"] = probes_.add("Edge\\Application\\120.0.2210.91");
  }
  const std::string& operator[](const std::string& name) const { return folders_.at(name); }
  // "@name" is the folder of that runtime; any other text stays as it is.
  std::string resolve(const std::string& text) const {
    return text.starts_with("@") ? (*this)[text.substr(1)] : text;
  }
  const std::map<std::string, std::string>& all() const { return folders_; }
  const ProbeRuntimes& probes() const { return probes_; }

 private:
  ProbeRuntimes probes_;  // unloads the copies before their folders go
  std::map<std::string, std::string> folders_;
};

struct Registration {
  const Place* place;
  const char* clientId;
  std::string version;
  std::string runtime;  // the folder: a runtime's name
};

constexpr char kOwnName[] = "<own>";  // a policy value named by this program's file name

struct Policy {
  HKEY root;
  const char* policy;
  std::string name;   // kOwnName, "*", or another program's name
  std::string value;  // "@runtime" for its folder
};

struct Variable {
  const char* name;
  std::string value;  // "@runtime" for its folder
};

struct Case {
  const char* state;
  std::vector<Registration> registrations;
  std::vector<Policy> policies;
  std::vector<Variable> variables;
  const char* started;  // the runtime whose copy gets the call; nullptr: none
  int runtimeType;      // what it is told: 0 installed, 1 a folder of its own
  DWORD code;           // for none: the Windows error the failure carries, or 0
};

const HKEY kHklm = HKEY_LOCAL_MACHINE;
const HKEY kHkcu = HKEY_CURRENT_USER;

const Case kCases[] = {
    {"per-user only", {{&kUser, kStableId, "121.0.1", "user"}}, {}, {}, "user", 0, 0},
    {"machine-wide only", {{&kMachine, kStableId, "120.0.1", "machine"}}, {}, {}, "machine", 0, 0},
    {"both: machine-wide first",
     {{&kMachine, kStableId, "120.0.1", "machine"}, {&kUser, kStableId, "121.0.1", "user"}},
     {},
     {},
     "machine",
     0,
     0},
    {"a stale machine-wide 0.0.0.0 does not hide the per-user runtime",
     {{&kMachine, kStableId, "0.0.0.0", "machine"}, {&kUser, kStableId, "121.0.1", "user"}},
     {},
     {},
     "user",
     0,
     0},
    {"a registered folder without the browser DLL gives way to the next",
     {{&kMachine, kStableId, "120.0.1", "emptied"}, {&kUser, kStableId, "121.0.1", "user"}},
     {},
     {},
     "user",
     0,
     0},
    {"nothing registered", {}, {}, {}, nullptr, 0, 0},
    {"a policy for every program names a folder with the runtime",
     {{&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "BrowserExecutableFolder", "*", "@policy"}},
     {},
     "policy",
     1,
     0},
    {"a policy folder and nothing registered",
     {},
     {{kHklm, "BrowserExecutableFolder", "*", "@policy"}},
     {},
     "policy",
     1,
     0},
    {"the policy for the program's own name before the one for every program",
     {},
     {{kHklm, "BrowserExecutableFolder", "*", "@policy"},
      {kHklm, "BrowserExecutableFolder", kOwnName, "@own"}},
     {},
     "own",
     1,
     0},
    {"a policy for another program only",
     {{&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "BrowserExecutableFolder", "Other.exe", "@policy"}},
     {},
     "user",
     0,
     0},
    {"the machine's policy before the user's, even one for every program",
     {},
     {{kHkcu, "BrowserExecutableFolder", kOwnName, "@user-policy"},
      {kHklm, "BrowserExecutableFolder", "*", "@policy"}},
     {},
     "policy",
     1,
     0},
    {"a policy of the user's own where the machine has none",
     {{&kMachine, kStableId, "120.0.1", "machine"}},
     {{kHkcu, "BrowserExecutableFolder", kOwnName, "@user-policy"}},
     {},
     "user-policy",
     1,
     0},
    {"a policy folder without the runtime: no fallback to the registered one",
     {{&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "BrowserExecutableFolder", "*", "@emptied"}},
     {},
     nullptr,
     0,
     ERROR_FILE_NOT_FOUND},
    {"a policy folder inside an Edge browser's installation is refused",
     {{&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "BrowserExecutableFolder", "*", "@edge"}},
     {},
     nullptr,
     0,
     ERROR_NOT_SUPPORTED},
    {"a relative policy folder is never looked for beside the program",
     {{&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "BrowserExecutableFolder", "*", "runtime"}},
     {},
     nullptr,
     0,
     0},
    {"the user's environment variable before the policy",
     {},
     {{kHklm, "BrowserExecutableFolder", "*", "@policy"}},
     {{"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "@variable"}},
     "variable",
     1,
     0},
    {"a preview channel preferred and installed",
     {{&kMachine, kBetaId, "122.0.1", "beta"}, {&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "ChannelSearchKind", "*", "1"}},
     {},
     "beta",
     0,
     0},
    {"a preview channel preferred but none installed: the runtime",
     {{&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "ChannelSearchKind", "*", "1"}},
     {},
     "user",
     0,
     0},
    {"the least stable first: Canary before Dev",
     {{&kUser, kCanaryId, "123.0.1", "canary"},
      {&kMachine, kDevId, "123.0.0", "dev"},
      {&kMachine, kStableId, "120.0.1", "machine"}},
     {{kHklm, "ChannelSearchKind", kOwnName, "1"}},
     {},
     "canary",
     0,
     0},
    {"the older preference policy reverses the order too",
     {{&kMachine, kBetaId, "122.0.1", "beta"}, {&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "ReleaseChannelPreference", "*", "1"}},
     {},
     "beta",
     0,
     0},
    {"the newer search kind outranks the older preference",
     {{&kMachine, kBetaId, "122.0.1", "beta"}, {&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "ReleaseChannelPreference", "*", "1"}, {kHklm, "ChannelSearchKind", "*", "0"}},
     {},
     "user",
     0,
     0},
    {"preview channels count where the runtime is missing",
     {{&kMachine, kDevId, "123.0.0", "dev"}},
     {},
     {},
     "dev",
     0,
     0},
    {"only the channels a policy allows",
     {{&kMachine, kDevId, "123.0.0", "dev"}, {&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "ReleaseChannels", "*", "2"}},
     {},
     "dev",
     0,
     0},
    {"an allowed channel that is not installed: no runtime",
     {{&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "ReleaseChannels", "*", "1"}},
     {},
     nullptr,
     0,
     0},
    {"a policy folder outranks the allowed channels",
     {{&kMachine, kBetaId, "122.0.1", "beta"}},
     {{kHklm, "ReleaseChannels", "*", "1"}, {kHklm, "BrowserExecutableFolder", "*", "@policy"}},
     {},
     "policy",
     1,
     0},
    {"the user's channel variable before the policy",
     {{&kMachine, kBetaId, "122.0.1", "beta"}, {&kUser, kStableId, "121.0.1", "user"}},
     {{kHklm, "ReleaseChannels", "*", "1"}},
     {{"WEBVIEW2_RELEASE_CHANNELS", "0"}},
     "user",
     0,
     0},
};

}  // namespace

TEST_CASE(
    "the loader starts the runtime the registrations and overrides choose, and the gate agrees") {
  Runtimes runtimes;
  ComApartment apartment(COINIT_APARTMENTTHREADED);
  ScopedVariable noBehaviour("VX_PROBE_RUNTIME", std::nullopt);
  for (const Case& c : kCases) {
    INFO(std::string(c.state));
    RuntimeRegistrations registrations;
    RuntimePolicies policies;
    std::vector<std::unique_ptr<ScopedVariable>> variables;
    for (const char* name : {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "WEBVIEW2_CHANNEL_SEARCH_KIND",
                             "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "WEBVIEW2_RELEASE_CHANNELS"})
      variables.push_back(std::make_unique<ScopedVariable>(name, std::nullopt));
    for (const Registration& r : c.registrations)
      registrations.add(*r.place, r.version, runtimes[r.runtime], r.clientId);
    for (const Policy& p : c.policies)
      policies.set(p.root, p.policy, p.name == kOwnName ? ownFileName() : p.name,
                   runtimes.resolve(p.value));
    for (const Variable& v : c.variables)
      variables.push_back(std::make_unique<ScopedVariable>(v.name, runtimes.resolve(v.value)));
    runtimes.probes().reset();

    Result<BrowserEnvironment> result = createEnvironment("C:\\data");
    CHECK(result.status().ok() == (c.started != nullptr));
    CHECK((result.ok() && result.value()) == (c.started != nullptr));
    if (c.code != 0) {
      CHECK(result.status().codeKind() == CodeKind::WindowsError);
      CHECK(result.status().code() == c.code);
    }
    for (const auto& [name, folder] : runtimes.all()) {
      INFO(name);
      ProbeRecord seen = runtimes.probes().record(folder);
      CHECK(seen.calls == (c.started && name == c.started ? 1 : 0));
      if (seen.calls > 0) {
        CHECK(seen.runtimeType == c.runtimeType);
        CHECK(seen.firstArgument == 1);
      }
    }
    // The gate lets through exactly the machines where the loader starts one.
    CHECK(webview2Installed() == (c.started != nullptr));
  }
}
