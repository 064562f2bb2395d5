#pragma once
// Where the WebView2 runtime registers itself: the runtime's EdgeUpdate keys,
// machine-wide and per user. The host's loader reads the browser folder from
// here and the runtime gate reads the installed version; both go through the
// key paths below and nothing else.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The EdgeUpdate application id of the WebView2 runtime.
inline constexpr std::string_view kWebView2RuntimeId = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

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

// "<edgeUpdateKey>\Clients\<id>" and "<edgeUpdateKey>\ClientState\<id>".
std::string webview2ClientsKey(const EdgeUpdateLocation& location);
std::string webview2ClientStateKey(const EdgeUpdateLocation& location);

// The registered version ("pv"); empty when the key or value is missing,
// not text, or unreadable.
std::string webview2Version(const EdgeUpdateLocation& location);

// The runtime's version folder ("EBWebView"); empty on every failure.
std::string webview2BrowserFolder(const EdgeUpdateLocation& location);

// A version counts as installed unless it is empty or exactly "0.0.0.0" (what
// an uninstall leaves behind machine-wide).
bool isPresentVersion(std::string_view version);

// What one location says about the runtime.
struct RuntimeRegistration {
  std::string version;
  std::string folder;
};
RuntimeRegistration readRuntimeRegistration(const EdgeUpdateLocation& location);

// The browser folder to load from: the machine-wide one when its version is
// present, else the per-user one when its version is present. A location
// without a folder never wins, and a stale machine-wide entry never shadows a
// per-user runtime. Nothing when neither qualifies.
std::optional<std::string> chooseBrowserFolder(const RuntimeRegistration& machine,
                                               const RuntimeRegistration& user);

}  // namespace vx
