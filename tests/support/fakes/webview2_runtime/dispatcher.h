#pragma once
// A hidden message-only window on the runtime's thread: work posted to it from
// any thread runs there, from whatever message loop that thread pumps.
#include <functional>

namespace vx::fake_webview2 {

// Creates the window on the calling thread (once; later calls do nothing).
bool startDispatcher();
// False when the window is gone; the work is then dropped.
bool postToRuntimeThread(std::function<void()> work);

}  // namespace vx::fake_webview2
