#include <windows.h>

#include <windowsx.h>

#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/view_window.h"

namespace vx::fake_webview2 {

namespace {

constexpr wchar_t kClassName[] = L"VxTestRuntimeView";

void registerClass() {
  static bool registered = false;
  if (registered)
    return;
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = runtimeModule();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  registered = RegisterClassExW(&windowClass) != 0;
}

}  // namespace

std::unique_ptr<ViewWindow> ViewWindow::create(HWND parent, ViewEvents events) {
  registerClass();
  std::unique_ptr<ViewWindow> view(new ViewWindow(std::move(events)));
  // Starts with empty bounds, as the control does until the host puts some.
  view->window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                  0, 0, parent, nullptr, runtimeModule(), nullptr);
  if (!view->window_)
    return nullptr;
  SetWindowLongPtrW(view->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view.get()));
  SetWindowLongPtrW(view->window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure));
  return view;
}

ViewWindow::~ViewWindow() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void ViewWindow::setBounds(const RECT& b) {
  MoveWindow(window_, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
}

void ViewWindow::setVisible(bool visible) {
  ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
}

void ViewWindow::setParent(HWND parent) {
  SetParent(window_, parent);
}

void ViewWindow::setBackground(abi::Color color) {
  background_ = RGB(color.r, color.g, color.b);
  InvalidateRect(window_, nullptr, FALSE);
}

void ViewWindow::show(Frame frame) {
  frame_ = std::move(frame);
  InvalidateRect(window_, nullptr, FALSE);
}

void ViewWindow::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT client;
  GetClientRect(window_, &client);
  if (frame_.bgra.empty()) {
    HBRUSH brush = CreateSolidBrush(background_);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
  } else {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = frame_.width;
    info.bmiHeader.biHeight = -frame_.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, frame_.width, frame_.height,
                  frame_.bgra.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(window_, &ps);
}

LRESULT CALLBACK ViewWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* view = reinterpret_cast<ViewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!view)
    return DefWindowProcW(window, message, wparam, lparam);
  try {
    switch (message) {
      case WM_PAINT:
        view->paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        if (view->events_.focusChanged)
          view->events_.focusChanged(message == WM_SETFOCUS);
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
        if (message == WM_LBUTTONDOWN)
          SetFocus(window);
        if (view->events_.mouse)
          view->events_.mouse(message == WM_LBUTTONDOWN ? "down" : "up", GET_X_LPARAM(lparam),
                              GET_Y_LPARAM(lparam));
        return 0;
    }
  } catch (...) {
    violation("runtimeError", {{"message", "view window"}});
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace vx::fake_webview2
