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

// A fresh name per window, so a second window never meets the first one's
// class with another icon. The number is written as narrow text: the wide
// formatting would bring the C library's whole wide printf into the program.
std::wstring nextClassName() {
  static std::atomic<unsigned> count = 0;
  return L"VantorixSetupWindow" + toWide(std::to_string(++count));
}

}  // namespace

WindowClass::WindowClass(WNDPROC procedure, int iconId)
    : name_(nextClassName()), instance_(GetModuleHandleW(nullptr)) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance_;
  windowClass.hIcon = loadIcon(instance_, iconId, SM_CXICON, SM_CYICON);
  windowClass.hIconSm = loadIcon(instance_, iconId, SM_CXSMICON, SM_CYSMICON);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Dark like the page, for the moment before the browser control paints.
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = name_.c_str();
  atom_ = RegisterClassExW(&windowClass);
  if (!atom_)
    registration_ = lastErrorFailure({"registering the window class"});
}

WindowClass::~WindowClass() {
  if (atom_)
    UnregisterClassW(name_.c_str(), instance_);
}

}  // namespace vx
