#pragma once
// The built-in WebView2 loader: finds the runtime to start as Microsoft's
// loader does (common/webview2_runtime_choice.h: the folder a policy or the
// environment names, or the installed runtime through the registry), loads
// its browser DLL and creates the browser environment.
#include <windows.h>

#include <chrono>
#include <string>

#include "common/handles.h"
#include "common/result.h"
#include "common/status.h"
#include "common/webview2_runtime_choice.h"
#include "host/webview2_api.h"

namespace vx {

// The browser DLL of the runtime this machine gives the program, read afresh:
// the one the runtime gate counted (see locateBrowserDll).
Result<BrowserDll> findBrowserDll();

using BrowserEnvironment = ComPtr<wv2::ICoreWebView2Environment>;

// Longest wait for the runtime to report the environment; a runtime that
// never answers must not keep the setup program from ending.
inline constexpr std::chrono::milliseconds kEnvironmentTimeLimit{120000};

// Creates the browser environment with `userDataFolder`, a full path, as its
// data folder. A call the runtime refuses is made once more at once; a
// failure the runtime reports later, through its completion handler, starts
// everything once more (the runtime chosen and loaded afresh, as an update
// may have moved it meanwhile), as Microsoft's loader does. The time limit
// covers both.
// Call it on the thread that will own every browser object: a single-threaded
// COM apartment (CoInitializeEx with COINIT_APARTMENTTHREADED), else the
// runtime refuses. It pumps that thread's messages (window messages are
// dispatched as usual) until the runtime has reported, the time limit ran
// out, or WM_QUIT arrived (posted again for the caller's own loop). The
// runtime's DLL stays loaded for the rest of the process.
Result<BrowserEnvironment> createEnvironment(
    const std::string& userDataFolder, std::chrono::milliseconds timeLimit = kEnvironmentTimeLimit);

}  // namespace vx
