#pragma once
// A top-level window as an owned resource: its window class, with the
// program's icon, and the window itself.
#include <windows.h>

#include <optional>
#include <string>

#include "common/handles.h"
#include "common/status.h"

namespace vx {

struct WindowTraits {
  using Value = HWND;
  static Value invalid() { return nullptr; }
  static void close(Value window) { DestroyWindow(window); }
};
using OwnedWindow = Unique<WindowTraits>;

struct BrushTraits {
  using Value = HBRUSH;
  static Value invalid() { return nullptr; }
  static void close(Value brush) { DeleteObject(brush); }
};
using OwnedBrush = Unique<BrushTraits>;

// A window class of its own for one window, registered in the program's
// module under `name` and a number of its own, with the icon group `iconId`
// (0: none) at the system's large and small icon sizes and `background`
// (empty: the system's window colour); unregistered when its owner goes,
// after the window.
class WindowClass {
 public:
  WindowClass(WNDPROC procedure, int iconId, const std::string& name,
              std::optional<COLORREF> background);
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;
  ~WindowClass();

  bool registered() const { return atom_ != 0; }
  // Success, or why the class could not be registered.
  const Status& registration() const { return registration_; }
  const wchar_t* name() const { return name_.c_str(); }
  HINSTANCE instance() const { return instance_; }

 private:
  std::wstring name_;
  HINSTANCE instance_ = nullptr;
  ATOM atom_ = 0;
  Status registration_ = Status::success();
};

}  // namespace vx
