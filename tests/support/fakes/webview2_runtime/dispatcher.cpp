#include <windows.h>

#include <memory>

#include "support/fakes/webview2_runtime/dispatcher.h"
#include "support/fakes/webview2_runtime/runtime.h"

namespace vx::fake_webview2 {

namespace {

constexpr UINT kRunWork = WM_APP + 1;
constexpr wchar_t kClassName[] = L"VxTestRuntimeDispatcher";
HWND dispatcherWindow = nullptr;

LRESULT CALLBACK dispatcherProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kRunWork)
    return DefWindowProcW(window, message, wparam, lparam);
  std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lparam));
  try {
    (*work)();
  } catch (const std::exception& e) {
    violation("runtimeError", {{"message", e.what()}});
  } catch (...) {
    violation("runtimeError", {{"message", "unknown exception"}});
  }
  return 0;
}

}  // namespace

bool startDispatcher() {
  if (dispatcherWindow)
    return true;
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = dispatcherProc;
  windowClass.hInstance = runtimeModule();
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
  dispatcherWindow = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     runtimeModule(), nullptr);
  return dispatcherWindow != nullptr;
}

bool postToRuntimeThread(std::function<void()> work) {
  auto* item = new std::function<void()>(std::move(work));
  if (dispatcherWindow &&
      PostMessageW(dispatcherWindow, kRunWork, 0, reinterpret_cast<LPARAM>(item)))
    return true;
  delete item;
  return false;
}

}  // namespace vx::fake_webview2
