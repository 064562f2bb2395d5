#include <string>

#include "support/fakes/webview2_runtime/window_facts.h"

namespace vx::fake_webview2 {

namespace {

Json rectangle(const RECT& r) {
  return {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
}

std::string title(HWND window) {
  int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return utf8(text);
}

// The size of the icon the window answers WM_GETICON with; null for none.
Json iconSize(HWND window, WPARAM kind) {
  auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0));
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info))
    return nullptr;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  int height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;  // a mask holds AND and XOR
  if (info.hbmColor)
    DeleteObject(info.hbmColor);
  if (info.hbmMask)
    DeleteObject(info.hbmMask);
  return {{"width", bitmap.bmWidth}, {"height", height}};
}

// The work area of the window's monitor (the monitor less the taskbar).
Json workArea(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
    return nullptr;
  return rectangle(info.rcWork);
}

// The window menu's Close item, which the caption's close button follows:
// "enabled", "grayed", "disabled", or "missing". Asked from inside the
// window's process, as only there the menu can be read.
std::string closeMenuState(HWND window) {
  UINT state = GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND);
  if (state == static_cast<UINT>(-1))
    return "missing";
  if (state & MF_GRAYED)
    return "grayed";
  return state & MF_DISABLED ? "disabled" : "enabled";
}

}  // namespace

Json windowFacts(HWND window, HWND view) {
  if (!IsWindow(window))
    return {{"exists", false}};
  RECT client = {}, outer = {};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  // Set on the window (WM_SETICON) or else given by its class.
  auto icon = [window](WPARAM kind, int classIndex) {
    return SendMessageW(window, WM_GETICON, kind, 0) != 0 ||
           GetClassLongPtrW(window, classIndex) != 0;
  };
  return {
      {"exists", true},
      {"title", title(window)},
      {"client", {{"width", client.right}, {"height", client.bottom}}},
      {"clientOrigin", {{"x", origin.x}, {"y", origin.y}}},
      {"rect", rectangle(outer)},
      {"style",
       {{"thickFrame", (style & WS_THICKFRAME) != 0},
        {"maximizeBox", (style & WS_MAXIMIZEBOX) != 0},
        {"minimizeBox", (style & WS_MINIMIZEBOX) != 0},
        {"caption", (style & WS_CAPTION) == WS_CAPTION},
        {"sysMenu", (style & WS_SYSMENU) != 0},
        {"visible", (style & WS_VISIBLE) != 0}}},
      {"closeMenu", closeMenuState(window)},
      {"icons", {{"big", icon(ICON_BIG, GCLP_HICON)}, {"small", icon(ICON_SMALL, GCLP_HICONSM)}}},
      // The window's own answers to WM_GETICON: what WM_SETICON gave it, never
      // its class's icons (the system may make ICON_SMALL2 from the big one).
      {"windowIcons",
       {{"big", iconSize(window, ICON_BIG)},
        {"small", iconSize(window, ICON_SMALL)},
        {"small2", iconSize(window, ICON_SMALL2)}}},
      {"screen",
       {{"width", GetSystemMetrics(SM_CXSCREEN)}, {"height", GetSystemMetrics(SM_CYSCREEN)}}},
      {"workArea", workArea(window)},
      {"dpi", GetDpiForWindow(window)},
      {"active", GetActiveWindow() == window},
      {"viewFocused", view != nullptr && GetFocus() == view},
  };
}

}  // namespace vx::fake_webview2
