#pragma once
// The top-level window of the setup program as an owned resource: its
// window class, with the program's icon, and the window itself.
#include <windows.h>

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

// A window class of its own for one window, registered in the program's
// module with the icon group `iconId` (0: none) at the system's large and
// small icon sizes; unregistered when its owner goes, after the window.
class WindowClass {
 public:
  WindowClass(WNDPROC procedure, int iconId);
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
