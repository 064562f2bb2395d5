#pragma once
// What a user would see of the host's window, as JSON for the records.
#include <windows.h>

#include "support/fakes/webview2_runtime/runtime.h"

namespace vx::fake_webview2 {

// title, client size and its place on the screen, outer rectangle, the style bits that decide
// whether it can be resized or maximised, the state of the window menu's Close item, icons, the
// primary screen's size, and whether the control's own window (view, may be null) has the
// keyboard focus.
Json windowFacts(HWND window, HWND view);

}  // namespace vx::fake_webview2
