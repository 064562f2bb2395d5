// A small stand-in for the VANTORIX application, carried by builds that are
// not given the real executable. It opens a window that says what it is and
// runs until it is closed or terminated; it accepts the switches the setup
// program relies on (--uninstall, --mutex-keeper) and shows which it got.
#include <windows.h>

#include <string>

namespace {

std::wstring modeText() {
  std::wstring line = GetCommandLineW();
  std::wstring mode = L"gestartet";
  if (line.find(L"--uninstall") != std::wstring::npos)
    mode = L"Deinstallation angefordert";
  if (line.find(L"--mutex-keeper") != std::wstring::npos)
    mode = L"Mutex-Keeper";
  return L"VANTORIX (Platzhalter-Anwendung des Setup-Projekts): " + mode;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void openWindow(HINSTANCE instance, const std::wstring& text) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"VantorixStandIn";
  RegisterClassW(&windowClass);
  HWND window =
      CreateWindowW(L"VantorixStandIn", L"VANTORIX", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                    CW_USEDEFAULT, CW_USEDEFAULT, 640, 160, nullptr, nullptr, instance, nullptr);
  if (window) {
    CreateWindowW(L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, 16, 16, 600, 60, window, nullptr,
                  instance, nullptr);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Without a display there is no window; the process still runs on, as the
  // real application would, until it is terminated.
  openWindow(instance, modeText());
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
