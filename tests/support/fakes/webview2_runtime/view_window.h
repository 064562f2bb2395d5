#pragma once
// The control's own child window inside the host's window: it covers the
// control's bounds and paints the last frame of the page the harness sent,
// so a screenshot of the real window shows the page inside the Win32 frame.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/handles.h"
#include "support/fakes/webview2_runtime/webview2_abi.h"

namespace vx::fake_webview2 {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;  // top row first, 4 bytes a pixel
};

struct ViewEvents {
  std::function<void(bool focused)> focusChanged;
  std::function<void(const char* action, int x, int y)> mouse;
};

class ViewWindow {
 public:
  // Null when the window cannot be made (no valid parent).
  static std::unique_ptr<ViewWindow> create(HWND parent, ViewEvents events);
  ~ViewWindow();
  ViewWindow(const ViewWindow&) = delete;
  ViewWindow& operator=(const ViewWindow&) = delete;

  HWND handle() const { return window_; }
  void setBounds(const RECT& bounds);
  void setVisible(bool visible);
  void setParent(HWND parent);
  void setBackground(abi::Color color);
  void show(Frame frame);

 private:
  ViewWindow(ViewEvents events) : events_(std::move(events)) {}
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void paint();
  HWND window_ = nullptr;
  ViewEvents events_;
  Frame frame_;
  COLORREF background_ = RGB(255, 255, 255);
};

}  // namespace vx::fake_webview2
