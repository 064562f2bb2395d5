#pragma once
// What an administrator's policy or the user's environment sets in place of
// the WebView2 loader's own search for a runtime, read in the order that
// Microsoft documents for its loader: the setting's environment variable
// first; then its policy value under
// HKLM\Software\Policies\Microsoft\Edge\WebView2\<setting>, then the same
// under HKCU, the value named by the program's application user model ID, its
// executable's file name or "*", in that order.
#include <windows.h>

#include <bitset>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/webview2_registration.h"

namespace vx {

// One loader setting that can be overridden.
struct LoaderSetting {
  std::string_view variable;  // the environment variable
  std::string_view policy;    // its key below kWebView2PoliciesKey
};

inline constexpr std::string_view kWebView2PoliciesKey =
    "Software\\Policies\\Microsoft\\Edge\\WebView2";

inline constexpr LoaderSetting kBrowserFolderSetting{"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                                                     "BrowserExecutableFolder"};
inline constexpr LoaderSetting kChannelSearchKindSetting{"WEBVIEW2_CHANNEL_SEARCH_KIND",
                                                         "ChannelSearchKind"};
// The older name of the channel search kind, with the same meaning; it counts
// only where the newer one is not set.
inline constexpr LoaderSetting kReleaseChannelPreferenceSetting{
    "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "ReleaseChannelPreference"};
inline constexpr LoaderSetting kReleaseChannelsSetting{"WEBVIEW2_RELEASE_CHANNELS",
                                                       "ReleaseChannels"};

// Where overrides are read from; each answers empty text for "not set".
struct OverrideSources {
  std::function<std::string(std::string_view variable)> environment;
  std::function<std::string(HKEY root, const std::string& key, std::string_view valueName)> policy;
};

// This process's environment and the registry's policy values (text values
// only, as every registry read of ours).
OverrideSources machineOverrideSources();

// The value names a policy may use for this program, most specific first:
// its application user model ID (when it has one), its executable's file
// name, then "*" for every program.
std::vector<std::string> policyValueNames(const std::string& appUserModelId,
                                          const std::string& executableName);

struct OverrideValue {
  std::string value;
  std::string origin;  // where it was set: the variable, or the policy's key and value name
};

// The first non-empty value of `settings` (in the order given, the older
// names last): every setting's variable, then the policies as above.
std::optional<OverrideValue> findOverride(std::span<const LoaderSetting> settings,
                                          std::span<const std::string> valueNames,
                                          const OverrideSources& sources);

enum class ChannelSearchKind { MostStable, LeastStable };

// "1" searches the least stable channel first; anything else keeps the
// default, most stable first.
ChannelSearchKind parseChannelSearchKind(std::string_view text);

// The channels allowed, indexed by ReleaseChannel.
using ChannelSet = std::bitset<4>;
inline const ChannelSet kAllChannels{0b1111};

// A comma-separated list of channel numbers ("0,2"); every entry that is not
// one of them counts as Stable, as in Microsoft's loader.
ChannelSet parseReleaseChannels(std::string_view text);

// The allowed channels in the order the search tries them.
std::vector<ReleaseChannel> channelSearchOrder(ChannelSearchKind kind, ChannelSet allowed);

// Every override of the runtime's choice together.
struct LoaderOverrides {
  std::optional<OverrideValue> browserFolder;  // replaces the search for an installed runtime
  ChannelSearchKind searchKind = ChannelSearchKind::MostStable;
  ChannelSet channels = kAllChannels;
};
LoaderOverrides readLoaderOverrides(const OverrideSources& sources,
                                    std::span<const std::string> valueNames);

// This process's overrides: its environment, the machine's policies, its names.
LoaderOverrides processLoaderOverrides();

}  // namespace vx
