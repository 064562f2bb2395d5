#include "support/process_window.h"

namespace vx::test {

HWND visibleWindowOf(DWORD processId) {
  struct Search {
    DWORD processId;
    HWND window;
  } search{processId, nullptr};
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto* s = reinterpret_cast<Search*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s->processId && IsWindowVisible(window))
          s->window = window;
        return s->window == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.window;
}

}  // namespace vx::test
