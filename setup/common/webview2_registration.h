#pragma once
// Where the WebView2 runtime registers itself: the runtime's EdgeUpdate keys,
// machine-wide and per user, and those of Microsoft Edge's preview channels,
// which carry a runtime of their own. The host's loader reads the browser
// folder from here and the runtime gate reads the installed version; both go
// through the key paths below and nothing else.
#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vx {

// The EdgeUpdate application id of the WebView2 runtime.
inline constexpr std::string_view kWebView2RuntimeId = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// Where a runtime comes from: the WebView2 Runtime itself, or one of
// Microsoft Edge's preview browsers, most stable first. The numbers are those
// of the loader's ReleaseChannels setting.
enum class ReleaseChannel { Stable = 0, Beta = 1, Dev = 2, Canary = 3 };
inline constexpr ReleaseChannel kChannelsMostStableFirst[] = {
    ReleaseChannel::Stable, ReleaseChannel::Beta, ReleaseChannel::Dev, ReleaseChannel::Canary};

// The EdgeUpdate application id a channel registers under: the runtime's for
// Stable, the Edge preview browser's for the others.
std::string_view edgeUpdateId(ReleaseChannel channel);

// One EdgeUpdate tree; the runtime's keys are its Clients\<id> (the version,
// "pv") and ClientState\<id> (the browser folder, "EBWebView").
struct EdgeUpdateLocation {
  HKEY root;
  std::string_view edgeUpdateKey;
};

// Machine-wide installs register in the 32-bit tree, spelled out because we
// read in the 64-bit view; per-user installs in the user's own tree.
inline const EdgeUpdateLocation kMachineEdgeUpdate{HKEY_LOCAL_MACHINE,
                                                   "SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate"};
inline const EdgeUpdateLocation kMachineNativeEdgeUpdate{HKEY_LOCAL_MACHINE,
                                                         "SOFTWARE\\Microsoft\\EdgeUpdate"};
inline const EdgeUpdateLocation kUserWowEdgeUpdate{HKEY_CURRENT_USER,
                                                   "SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate"};
inline const EdgeUpdateLocation kUserEdgeUpdate{HKEY_CURRENT_USER,
                                                "SOFTWARE\\Microsoft\\EdgeUpdate"};

// Every place a runtime may be registered, in the one order that both the
// runtime gate and the loader follow: machine-wide before per-user, the
// 32-bit tree before the native one. So whatever the gate accepts, the
// loader can load.
inline const EdgeUpdateLocation* const kRuntimeLocations[] = {
    &kMachineEdgeUpdate, &kMachineNativeEdgeUpdate, &kUserWowEdgeUpdate, &kUserEdgeUpdate};

// "<edgeUpdateKey>\Clients\<id>" and "<edgeUpdateKey>\ClientState\<id>", with
// the channel's id.
std::string webview2ClientsKey(const EdgeUpdateLocation& location,
                               ReleaseChannel channel = ReleaseChannel::Stable);
std::string webview2ClientStateKey(const EdgeUpdateLocation& location,
                                   ReleaseChannel channel = ReleaseChannel::Stable);

// The registered version ("pv"); empty when the key or value is missing,
// not text, or unreadable.
std::string webview2Version(const EdgeUpdateLocation& location,
                            ReleaseChannel channel = ReleaseChannel::Stable);

// The runtime's version folder ("EBWebView"); empty on every failure. A
// preview channel's folder is read the same way as the runtime's.
std::string webview2BrowserFolder(const EdgeUpdateLocation& location,
                                  ReleaseChannel channel = ReleaseChannel::Stable);

// The browser DLL inside a runtime's version folder.
std::string browserDllPath(const std::string& versionFolder);

// A version counts as installed unless it is empty or exactly "0.0.0.0" (what
// an uninstall leaves behind machine-wide).
bool isPresentVersion(std::string_view version);

// What one location says about one channel's runtime.
struct RuntimeRegistration {
  std::string version;
  std::string folder;
};
RuntimeRegistration readRuntimeRegistration(const EdgeUpdateLocation& location,
                                            ReleaseChannel channel = ReleaseChannel::Stable);

// A version that is present, with a folder named: a runtime the loader may
// try to start.
bool qualifies(const RuntimeRegistration& registration);

// The browser folder to load from: that of the first registration, in the
// order of kRuntimeLocations, whose version is present, which names a
// folder, and whose folder `holdsBrowserDll`. So a machine-wide runtime wins
// over a per-user one, and a stale entry (a leftover "0.0.0.0", or a folder
// an uninstall emptied) never shadows a later one. Nothing when none
// qualifies.
std::optional<std::string> chooseBrowserFolder(
    std::span<const RuntimeRegistration> registrations,
    const std::function<bool(const std::string& folder)>& holdsBrowserDll);

}  // namespace vx
