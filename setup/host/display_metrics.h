#pragma once
// What the system says about the display a window is on: its DPI, the frame
// a window style takes at that DPI, the screen and the work area. Functions
// from Windows 10 1607 on are looked up at run time, so the program still
// starts on an older system, which has one DPI for every window.
#include <windows.h>

namespace vx {

// The window's dots per inch (GetDpiForWindow); the system's DPI where it
// has none per window.
UINT windowDpi(HWND window);

// The width and height a frame of this style adds around a client area at
// `dpi` (AdjustWindowRectExForDpi, without a menu).
SIZE frameSize(DWORD style, DWORD exStyle, UINT dpi);

// The size of the primary screen, in device pixels.
SIZE primaryScreenSize();

// The work area (the monitor less the taskbar) of the monitor that `rect`
// lies on most, or of the nearest one.
RECT workAreaNear(const RECT& rect);

}  // namespace vx
