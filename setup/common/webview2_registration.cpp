#include "common/registry.h"
#include "common/webview2_registration.h"

namespace vx {

namespace {

std::string readRuntimeValue(const EdgeUpdateLocation& location, const std::string& key,
                             std::string_view name) {
  RegKey opened = openKeyForReading(location.root, key);
  return readText(opened.get(), name);
}

bool qualifies(const RuntimeRegistration& registration) {
  return isPresentVersion(registration.version) && !registration.folder.empty();
}

}  // namespace

std::string webview2ClientsKey(const EdgeUpdateLocation& location) {
  return std::string(location.edgeUpdateKey) + "\\Clients\\" + std::string(kWebView2RuntimeId);
}

std::string webview2ClientStateKey(const EdgeUpdateLocation& location) {
  return std::string(location.edgeUpdateKey) + "\\ClientState\\" + std::string(kWebView2RuntimeId);
}

std::string webview2Version(const EdgeUpdateLocation& location) {
  return readRuntimeValue(location, webview2ClientsKey(location), "pv");
}

std::string webview2BrowserFolder(const EdgeUpdateLocation& location) {
  return readRuntimeValue(location, webview2ClientStateKey(location), "EBWebView");
}

bool isPresentVersion(std::string_view version) {
  return !version.empty() && version != "0.0.0.0";
}

RuntimeRegistration readRuntimeRegistration(const EdgeUpdateLocation& location) {
  return {webview2Version(location), webview2BrowserFolder(location)};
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
