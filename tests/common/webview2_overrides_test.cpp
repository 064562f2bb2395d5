// The overrides of the WebView2 loader's search as data: which source wins,
// and how their texts read.
#include <doctest/doctest.h>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/webview2_overrides.h"

using namespace vx;

namespace {

// A machine's environment and policy values, as texts.
struct Machine {
  std::map<std::string, std::string> environment;
  // (root, key below the WebView2 policies, value name) -> value
  std::map<std::tuple<HKEY, std::string, std::string>, std::string> policies;

  OverrideSources sources() const {
    return {[this](std::string_view variable) {
              auto found = environment.find(std::string(variable));
              return found == environment.end() ? std::string() : found->second;
            },
            [this](HKEY root, const std::string& key, std::string_view name) {
              const std::string prefix = "Software\\Policies\\Microsoft\\Edge\\WebView2\\";
              if (!key.starts_with(prefix))
                return std::string();
              auto found = policies.find({root, key.substr(prefix.size()), std::string(name)});
              return found == policies.end() ? std::string() : found->second;
            }};
  }
};

const HKEY kHklm = HKEY_LOCAL_MACHINE;
const HKEY kHkcu = HKEY_CURRENT_USER;

const std::vector<std::string> kNames = policyValueNames("Welmo.Setup", "VANTORIX-Setup.exe");

}  // namespace

TEST_CASE("a policy is looked up by the program's model ID, its file name, then every program") {
  CHECK(policyValueNames("Welmo.Setup", "VANTORIX-Setup.exe") ==
        std::vector<std::string>{"Welmo.Setup", "VANTORIX-Setup.exe", "*"});
  CHECK(policyValueNames("", "VANTORIX-Setup (1).exe") ==
        std::vector<std::string>{"VANTORIX-Setup (1).exe", "*"});
  CHECK(policyValueNames("", "") == std::vector<std::string>{"*"});
}

TEST_CASE("the browser folder comes from the first source that sets it") {
  using Key = std::tuple<HKEY, std::string, std::string>;
  const std::string folder = "BrowserExecutableFolder";
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::map<Key, std::string> policies;
    std::optional<std::string> value;
    std::string origin;
  };
  const Case cases[] = {
      {"nothing set", {}, {}, std::nullopt, ""},
      {"the environment before any policy",
       {{"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "C:\\Env"}},
       {{Key{kHklm, folder, "VANTORIX-Setup.exe"}, "C:\\Machine"}},
       "C:\\Env",
       "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"},
      {"an empty variable is not set",
       {{"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", ""}},
       {{Key{kHklm, folder, "*"}, "C:\\Machine"}},
       "C:\\Machine",
       "HKLM\\Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder \"*\""},
      {"the model ID before the file name",
       {},
       {{Key{kHklm, folder, "VANTORIX-Setup.exe"}, "C:\\ByName"},
        {Key{kHklm, folder, "Welmo.Setup"}, "C:\\ById"}},
       "C:\\ById",
       "HKLM\\Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder "
       "\"Welmo.Setup\""},
      {"the file name before every program",
       {},
       {{Key{kHklm, folder, "*"}, "C:\\All"},
        {Key{kHklm, folder, "VANTORIX-Setup.exe"}, "C:\\Own"}},
       "C:\\Own",
       "HKLM\\Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder "
       "\"VANTORIX-Setup.exe\""},
      {"the machine before the user, whatever the names",
       {},
       {{Key{kHkcu, folder, "Welmo.Setup"}, "C:\\User"}, {Key{kHklm, folder, "*"}, "C:\\All"}},
       "C:\\All",
       "HKLM\\Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder \"*\""},
      {"the user's policy where the machine has none",
       {},
       {{Key{kHkcu, folder, "*"}, "C:\\User"}},
       "C:\\User",
       "HKCU\\Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder \"*\""},
      {"another program's policy",
       {},
       {{Key{kHklm, folder, "Other.exe"}, "C:\\Other"}},
       std::nullopt,
       ""},
      {"another setting's policy",
       {},
       {{Key{kHklm, "UserDataFolder", "*"}, "C:\\Data"}},
       std::nullopt,
       ""},
      {"an empty policy value is not set",
       {},
       {{Key{kHklm, folder, "VANTORIX-Setup.exe"}, ""}, {Key{kHklm, folder, "*"}, "C:\\All"}},
       "C:\\All",
       "HKLM\\Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder \"*\""},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    Machine machine{c.environment, c.policies};
    LoaderOverrides overrides = readLoaderOverrides(machine.sources(), kNames);
    CHECK(overrides.browserFolder.has_value() == c.value.has_value());
    if (overrides.browserFolder && c.value) {
      CHECK(overrides.browserFolder->value == *c.value);
      CHECK(overrides.browserFolder->origin == c.origin);
    }
  }
}

TEST_CASE("the channel search kind and the allowed channels, from variables and policies") {
  using Key = std::tuple<HKEY, std::string, std::string>;
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::map<Key, std::string> policies;
    ChannelSearchKind kind;
    ChannelSet channels;
  };
  const auto least = ChannelSearchKind::LeastStable;
  const auto most = ChannelSearchKind::MostStable;
  const Case cases[] = {
      {"nothing set: most stable first, every channel", {}, {}, most, kAllChannels},
      {"the search kind policy",
       {},
       {{Key{kHklm, "ChannelSearchKind", "*"}, "1"}},
       least,
       kAllChannels},
      {"the older preference policy",
       {},
       {{Key{kHklm, "ReleaseChannelPreference", "*"}, "1"}},
       least,
       kAllChannels},
      {"the newer policy outranks the older for the same program",
       {},
       {{Key{kHklm, "ReleaseChannelPreference", "*"}, "1"},
        {Key{kHklm, "ChannelSearchKind", "*"}, "0"}},
       most,
       kAllChannels},
      {"a variable outranks every policy",
       {{"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "0"}},
       {{Key{kHklm, "ChannelSearchKind", "VANTORIX-Setup.exe"}, "1"}},
       most,
       kAllChannels},
      {"the newer variable outranks the older",
       {{"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "0"}, {"WEBVIEW2_CHANNEL_SEARCH_KIND", "1"}},
       {},
       least,
       kAllChannels},
      {"the channels policy",
       {},
       {{Key{kHkcu, "ReleaseChannels", "*"}, "0,2"}},
       most,
       ChannelSet{0b0101}},
      {"the channels variable outranks the policy",
       {{"WEBVIEW2_RELEASE_CHANNELS", "3"}},
       {{Key{kHklm, "ReleaseChannels", "*"}, "1"}},
       most,
       ChannelSet{0b1000}},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.what));
    Machine machine{c.environment, c.policies};
    LoaderOverrides overrides = readLoaderOverrides(machine.sources(), kNames);
    CHECK(overrides.searchKind == c.kind);
    CHECK(overrides.channels == c.channels);
    CHECK_FALSE(overrides.browserFolder);
  }
}

TEST_CASE("a search kind of 1 reverses the order; anything else keeps it") {
  struct Case {
    const char* text;
    ChannelSearchKind kind;
  };
  const Case cases[] = {
      {"1", ChannelSearchKind::LeastStable},   {" 1 ", ChannelSearchKind::LeastStable},
      {"0", ChannelSearchKind::MostStable},    {"2", ChannelSearchKind::MostStable},
      {"true", ChannelSearchKind::MostStable}, {"01", ChannelSearchKind::MostStable},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.text));
    CHECK(parseChannelSearchKind(c.text) == c.kind);
  }
}

TEST_CASE("release channels are numbers; an entry that is none counts as Stable") {
  struct Case {
    const char* text;
    unsigned long channels;  // bit n: channel n (Stable, Beta, Dev, Canary)
  };
  const Case cases[] = {
      {"0,2", 0b0101}, {"2,0", 0b0101}, {"1", 0b0010},    {"3, 1", 0b1010}, {"0,1,2,3", 0b1111},
      {"x", 0b0001},   {"4", 0b0001},   {"2,,3", 0b1101}, {"-1,3", 0b1001}, {"2;3", 0b0001},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.text));
    CHECK(parseReleaseChannels(c.text).to_ulong() == c.channels);
  }
}

TEST_CASE("the search order of the allowed channels") {
  using C = ReleaseChannel;
  struct Case {
    ChannelSearchKind kind;
    unsigned long allowed;
    std::vector<ReleaseChannel> order;
  };
  const Case cases[] = {
      {ChannelSearchKind::MostStable, 0b1111, {C::Stable, C::Beta, C::Dev, C::Canary}},
      {ChannelSearchKind::LeastStable, 0b1111, {C::Canary, C::Dev, C::Beta, C::Stable}},
      {ChannelSearchKind::LeastStable, 0b0011, {C::Beta, C::Stable}},
      {ChannelSearchKind::MostStable, 0b1011, {C::Stable, C::Beta, C::Canary}},
      {ChannelSearchKind::MostStable, 0b1000, {C::Canary}},
      {ChannelSearchKind::LeastStable, 0b0000, {}},
  };
  for (const Case& c : cases) {
    INFO(c.allowed);
    CHECK(channelSearchOrder(c.kind, ChannelSet{c.allowed}) == c.order);
  }
}
