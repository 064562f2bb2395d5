#pragma once
// The built-in WebView2 loader: finds the installed runtime through the
// registry, loads its browser DLL and creates the browser environment.
#include <windows.h>

#include <chrono>
#include <string>

#include "common/handles.h"
#include "common/status.h"
#include "host/webview2_api.h"

namespace vx {

// The browser DLL inside a runtime's version folder.
std::string browserDllPath(const std::string& versionFolder);

struct BrowserDllLocation {
  Status status = Status::success();  // failure: no present runtime registration
  std::string path;                   // full path of EmbeddedBrowserWebView.dll
};

// The browser DLL of the installed runtime: below the version folder of the
// first of the runtime gate's four locations whose version is present and
// below whose folder the DLL exists. Failing, the message names the DLLs
// that registrations pointed to in vain.
BrowserDllLocation findBrowserDll();

struct EnvironmentResult {
  Status status = Status::success();
  ComPtr<wv2::ICoreWebView2Environment> environment;  // set exactly when status is ok
};

// Longest wait for the runtime to report the environment; a runtime that
// never answers must not keep the setup program from ending.
inline constexpr std::chrono::milliseconds kEnvironmentTimeLimit{120000};

// Creates the browser environment with `userDataFolder`, a full path, as its
// data folder.
// Call it on the thread that will own every browser object: a single-threaded
// COM apartment (CoInitializeEx with COINIT_APARTMENTTHREADED), else the
// runtime refuses. It pumps that thread's messages (window messages are
// dispatched as usual) until the runtime has reported, the time limit ran
// out, or WM_QUIT arrived (posted again for the caller's own loop). The
// runtime's DLL stays loaded for the rest of the process.
EnvironmentResult createEnvironment(const std::string& userDataFolder,
                                    std::chrono::milliseconds timeLimit = kEnvironmentTimeLimit);

}  // namespace vx
