#include <atomic>

#include "common/text.h"
#include "host/window_class.h"

namespace vx {

namespace {

// Shared icons belong to the system: nobody destroys them.
HICON loadIcon(HINSTANCE instance, int iconId, int widthMetric, int heightMetric) {
  if (iconId == 0)
    return nullptr;
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_SHARED));
}

// A name of its own per window, so a second window never meets the first
// one's class with another icon. The number is written as narrow text: the
// wide formatting would bring the C library's whole wide printf into the
// program.
std::wstring numberedClassName(const std::string& name) {
  static std::atomic<unsigned> count = 0;
  return toWide(name + std::to_string(++count));
}

HBRUSH backgroundBrush(std::optional<COLORREF> colour, OwnedBrush& made) {
  if (!colour)
    return reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  made.reset(CreateSolidBrush(*colour));
  return made.get();
}

}  // namespace

WindowClass::WindowClass(WNDPROC procedure, int iconId, const std::string& name,
                         std::optional<COLORREF> background)
    : name_(numberedClassName(name)), instance_(GetModuleHandleW(nullptr)) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance_;
  windowClass.hIcon = loadIcon(instance_, iconId, SM_CXICON, SM_CYICON);
  windowClass.hIconSm = loadIcon(instance_, iconId, SM_CXSMICON, SM_CYSMICON);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  OwnedBrush brush;
  windowClass.hbrBackground = backgroundBrush(background, brush);
  windowClass.lpszClassName = name_.c_str();
  atom_ = RegisterClassExW(&windowClass);
  if (!atom_) {
    registration_ = lastErrorFailure({"registering the window class"});
    return;
  }
  // A registered class owns its brush: UnregisterClassW deletes it.
  (void)brush.release();
}

WindowClass::~WindowClass() {
  if (atom_)
    UnregisterClassW(name_.c_str(), instance_);
}

}  // namespace vx
