// A small stand-in for the VANTORIX application, carried by builds that are
// not given the real executable. It opens a window that says what it is and
// runs until it is closed or terminated, also where no window can be made
// (no display). It accepts the switches the setup program relies on
// (--uninstall, --mutex-keeper) as whole arguments and shows which it got.
#include <windows.h>

#include <shellapi.h>
#include <string>
#include <string_view>

#include "common/handles.h"
#include "common/resource_ids.h"

namespace {

constexpr wchar_t kWindowClass[] = L"VantorixStandIn";

std::wstring modeText() {
  std::wstring mode = L"gestartet";
  int count = 0;
  vx::LocalMem arguments(CommandLineToArgvW(GetCommandLineW(), &count));
  auto* list = static_cast<wchar_t**>(arguments.get());
  for (int i = 1; list && i < count; ++i) {
    std::wstring_view argument = list[i];
    if (argument == L"--uninstall")
      mode = L"Deinstallation angefordert (--uninstall)";
    else if (argument == L"--mutex-keeper")
      mode = L"Mutex-Keeper (--mutex-keeper)";
  }
  return L"VANTORIX \x2013 Platzhalter-Anwendung des Setup-Projekts\n" + mode;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool openWindow(HINSTANCE instance, const std::wstring& text) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(VX_ICON_GROUP_ID));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassW(&windowClass);
  HWND window =
      CreateWindowW(kWindowClass, L"VANTORIX", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                    CW_USEDEFAULT, 640, 160, nullptr, nullptr, instance, nullptr);
  if (!window)
    return false;
  CreateWindowW(L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, 16, 16, 600, 60, window, nullptr,
                instance, nullptr);
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (openWindow(instance, modeText())) {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (got == 0)
      return 0;  // the window was closed
  }
  // Without a window (no display) the process still runs on, as the real
  // application would, until it is terminated.
  for (;;)
    Sleep(INFINITE);
}
