#pragma once
// The window's private messages, all in one place.
#include <windows.h>

namespace vx {

// Work is waiting in the window's queue (posted from any thread).
inline constexpr UINT kRunPostedWork = WM_APP + 1;

}  // namespace vx
