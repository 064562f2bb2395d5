#pragma once
// Finding what a process shows on screen.
#include <windows.h>

namespace vx::test {

// A visible top-level window of the process; null when it shows none.
HWND visibleWindowOf(DWORD processId);

}  // namespace vx::test
