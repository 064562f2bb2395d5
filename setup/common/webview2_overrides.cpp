#include <algorithm>

#include "common/child_environment.h"
#include "common/program_identity.h"
#include "common/registry.h"
#include "common/text.h"
#include "common/webview2_overrides.h"

namespace vx {

namespace {

// Machine-wide policies outrank the user's.
const HKEY kPolicyRoots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};

std::string rootName(HKEY root) {
  return root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU";
}

std::string policyKey(const LoaderSetting& setting) {
  return std::string(kWebView2PoliciesKey) + "\\" + std::string(setting.policy);
}

std::optional<OverrideValue> fromEnvironment(std::span<const LoaderSetting> settings,
                                             const OverrideSources& sources) {
  for (const LoaderSetting& setting : settings) {
    if (std::string value = sources.environment(setting.variable); !value.empty())
      return OverrideValue{std::move(value), std::string(setting.variable)};
  }
  return std::nullopt;
}

std::optional<OverrideValue> fromPolicies(std::span<const LoaderSetting> settings,
                                          std::span<const std::string> valueNames,
                                          const OverrideSources& sources) {
  for (HKEY root : kPolicyRoots) {
    for (const std::string& name : valueNames) {
      for (const LoaderSetting& setting : settings) {
        std::string key = policyKey(setting);
        if (std::string value = sources.policy(root, key, name); !value.empty())
          return OverrideValue{std::move(value), rootName(root) + "\\" + key + " \"" + name + "\""};
      }
    }
  }
  return std::nullopt;
}

std::optional<ReleaseChannel> channelOfNumber(std::string_view text) {
  for (ReleaseChannel channel : kChannelsMostStableFirst) {
    if (text == std::to_string(static_cast<int>(channel)))
      return channel;
  }
  return std::nullopt;
}

}  // namespace

OverrideSources machineOverrideSources() {
  return {[](std::string_view variable) { return environmentVariable(std::string(variable)); },
          [](HKEY root, const std::string& key, std::string_view valueName) {
            RegKey opened = openKeyForReading(root, key);
            return readText(opened.get(), valueName);
          }};
}

std::vector<std::string> policyValueNames(const std::string& appUserModelId,
                                          const std::string& executableName) {
  std::vector<std::string> names;
  for (const std::string& name : {appUserModelId, executableName}) {
    if (!name.empty())
      names.push_back(name);
  }
  names.push_back("*");
  return names;
}

std::optional<OverrideValue> findOverride(std::span<const LoaderSetting> settings,
                                          std::span<const std::string> valueNames,
                                          const OverrideSources& sources) {
  if (auto value = fromEnvironment(settings, sources))
    return value;
  return fromPolicies(settings, valueNames, sources);
}

ChannelSearchKind parseChannelSearchKind(std::string_view text) {
  return trimSpace(text) == "1" ? ChannelSearchKind::LeastStable : ChannelSearchKind::MostStable;
}

ChannelSet parseReleaseChannels(std::string_view text) {
  ChannelSet channels;
  for (;;) {
    size_t comma = text.find(',');
    std::optional<ReleaseChannel> channel = channelOfNumber(trimSpace(text.substr(0, comma)));
    channels.set(static_cast<size_t>(channel.value_or(ReleaseChannel::Stable)));
    if (comma == std::string_view::npos)
      return channels;
    text.remove_prefix(comma + 1);
  }
}

std::vector<ReleaseChannel> channelSearchOrder(ChannelSearchKind kind, ChannelSet allowed) {
  std::vector<ReleaseChannel> order;
  for (ReleaseChannel channel : kChannelsMostStableFirst) {
    if (allowed.test(static_cast<size_t>(channel)))
      order.push_back(channel);
  }
  if (kind == ChannelSearchKind::LeastStable)
    std::reverse(order.begin(), order.end());
  return order;
}

LoaderOverrides readLoaderOverrides(const OverrideSources& sources,
                                    std::span<const std::string> valueNames) {
  static constexpr LoaderSetting kFolder[] = {kBrowserFolderSetting};
  static constexpr LoaderSetting kSearchKind[] = {kChannelSearchKindSetting,
                                                  kReleaseChannelPreferenceSetting};
  static constexpr LoaderSetting kChannels[] = {kReleaseChannelsSetting};
  LoaderOverrides overrides;
  overrides.browserFolder = findOverride(kFolder, valueNames, sources);
  if (auto kind = findOverride(kSearchKind, valueNames, sources))
    overrides.searchKind = parseChannelSearchKind(kind->value);
  if (auto channels = findOverride(kChannels, valueNames, sources))
    overrides.channels = parseReleaseChannels(channels->value);
  return overrides;
}

LoaderOverrides processLoaderOverrides() {
  std::vector<std::string> names = policyValueNames(explicitAppUserModelId(), executableFileName());
  return readLoaderOverrides(machineOverrideSources(), names);
}

}  // namespace vx
