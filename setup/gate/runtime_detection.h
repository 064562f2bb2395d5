#pragma once
// Whether the WebView2 runtime is installed, as its own installer records it.
namespace vx {

// True when one of the runtime's four EdgeUpdate locations (machine-wide and
// per user, each in both registry trees) holds a present version: neither
// empty nor "0.0.0.0". An unreadable key or value counts as no runtime there.
bool webview2Installed();

}  // namespace vx
