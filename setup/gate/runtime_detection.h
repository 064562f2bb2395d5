#pragma once
// Whether the WebView2 runtime is installed, as its own installer records it,
// or provided where an administrator's policy points.
namespace vx {

// True when the program has a runtime to start, by the same choice as the
// host's loader (common/webview2_runtime_choice.h): a runtime folder that a
// policy or the environment names, holding the browser DLL; or else, of the
// channels the policies allow, a registration with a present version (neither
// empty nor "0.0.0.0") and its folder at one of the four EdgeUpdate locations
// (machine-wide and per user, each in both registry trees). An unreadable key
// or value counts as no runtime there.
bool webview2Installed();

}  // namespace vx
