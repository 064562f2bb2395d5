#include "common/handles.h"
#include "common/system_library.h"
#include "host/display_metrics.h"

namespace vx {

namespace {

struct ScreenContextTraits {
  using Value = HDC;
  static Value invalid() { return nullptr; }
  static void close(Value context) { ReleaseDC(nullptr, context); }
};
using ScreenContext = Unique<ScreenContextTraits>;

// The one DPI of a system older than DPI per window.
UINT systemDpi() {
  ScreenContext screen(GetDC(nullptr));
  const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

UINT windowDpi(HWND window) {
  using GetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpi = systemFunction<GetDpiForWindow>(L"user32.dll", "GetDpiForWindow");
  if (!getDpi)
    return systemDpi();
  const UINT dpi = getDpi(window);
  return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

SIZE frameSize(DWORD style, DWORD exStyle, UINT dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi =
      systemFunction<AdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT frame{0, 0, 0, 0};
  const BOOL adjusted = adjustForDpi ? adjustForDpi(&frame, style, FALSE, exStyle, dpi)
                                     : AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  if (!adjusted)
    return {0, 0};
  return {frame.right - frame.left, frame.bottom - frame.top};
}

SIZE primaryScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

RECT workAreaNear(const RECT& rect) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info))
    return {0, 0, primaryScreenSize().cx, primaryScreenSize().cy};
  return info.rcWork;
}

}  // namespace vx
