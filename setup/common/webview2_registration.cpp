#include "common/path.h"
#include "common/registry.h"
#include "common/webview2_registration.h"

namespace vx {

namespace {

std::string readRuntimeValue(const EdgeUpdateLocation& location, const std::string& key,
                             std::string_view name) {
  RegKey opened = openKeyForReading(location.root, key);
  return readText(opened.get(), name);
}

std::string edgeUpdateKey(const EdgeUpdateLocation& location, std::string_view tree,
                          ReleaseChannel channel) {
  return std::string(location.edgeUpdateKey) + "\\" + std::string(tree) + "\\" +
         std::string(edgeUpdateId(channel));
}

}  // namespace

std::string_view edgeUpdateId(ReleaseChannel channel) {
  switch (channel) {
    case ReleaseChannel::Beta:
      return "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
    case ReleaseChannel::Dev:
      return "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
    case ReleaseChannel::Canary:
      return "{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
    case ReleaseChannel::Stable:
      break;
  }
  return kWebView2RuntimeId;
}

std::string webview2ClientsKey(const EdgeUpdateLocation& location, ReleaseChannel channel) {
  return edgeUpdateKey(location, "Clients", channel);
}

std::string webview2ClientStateKey(const EdgeUpdateLocation& location, ReleaseChannel channel) {
  return edgeUpdateKey(location, "ClientState", channel);
}

std::string webview2Version(const EdgeUpdateLocation& location, ReleaseChannel channel) {
  return readRuntimeValue(location, webview2ClientsKey(location, channel), "pv");
}

std::string webview2BrowserFolder(const EdgeUpdateLocation& location, ReleaseChannel channel) {
  return readRuntimeValue(location, webview2ClientStateKey(location, channel), "EBWebView");
}

std::string browserDllPath(const std::string& versionFolder) {
  return joinPath({versionFolder, "EBWebView\\x64\\EmbeddedBrowserWebView.dll"});
}

bool isPresentVersion(std::string_view version) {
  return !version.empty() && version != "0.0.0.0";
}

RuntimeRegistration readRuntimeRegistration(const EdgeUpdateLocation& location,
                                            ReleaseChannel channel) {
  return {webview2Version(location, channel), webview2BrowserFolder(location, channel)};
}

bool qualifies(const RuntimeRegistration& registration) {
  return isPresentVersion(registration.version) && !registration.folder.empty();
}

std::optional<std::string> chooseBrowserFolder(
    std::span<const RuntimeRegistration> registrations,
    const std::function<bool(const std::string& folder)>& holdsBrowserDll) {
  for (const RuntimeRegistration& registration : registrations) {
    if (qualifies(registration) && holdsBrowserDll(registration.folder))
      return registration.folder;
  }
  return std::nullopt;
}

}  // namespace vx
