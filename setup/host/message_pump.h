#pragma once
// Waiting on the window's thread without stopping it: the browser runtime
// reports through this thread's messages, so a wait that did not dispatch
// them would never end.
#include <windows.h>

#include <chrono>
#include <functional>

namespace vx {

// Dispatches this thread's messages until `done()` holds. False when the time
// ran out or WM_QUIT arrived; a WM_QUIT is posted again for the caller's loop.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// The same, until `object` is signalled.
bool pumpUntilSignalled(HANDLE object, std::chrono::milliseconds limit);

}  // namespace vx
