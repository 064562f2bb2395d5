#pragma once
// The stand-in for the runtime's browser process: a real process that holds a
// file open (without delete sharing) in the user-data folder until a moment
// after the host closes its controller, as the real browser processes do. A
// host that removes the folder without waiting for it fails visibly.
#include <windows.h>

#include <string>

namespace vx::fake_webview2 {

// Starts it once per host process, for this user-data folder, and waits until
// it holds its file. False when it could not start.
bool startBrowserProcess(const std::string& userDataFolder);
DWORD browserProcessId();
// The last controller closed: the process ends about a second later.
void releaseBrowserProcess();

}  // namespace vx::fake_webview2
