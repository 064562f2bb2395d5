// What Wine itself costs a program like the setup program before its own work
// begins: a GUI program with the setup program's imports that notes, against
// the process's creation time, when its entry runs, when its thread has
// joined a single-threaded COM apartment, and when its first window is on the
// screen, and prints them as JSON (milliseconds).
#include <windows.h>

#include <cstdio>
#include <objbase.h>
#include <shellapi.h>

namespace {

double epochMs(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<double>(value.QuadPart) / 10000.0;
}

double sinceProcessStart() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimePreciseAsFileTime(&now);
  return epochMs(now) - epochMs(created);
}

// The imports the setup program has, each used once so the linker keeps it.
void touchImports() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS)
    RegCloseKey(key);
  DeleteObject(GetStockObject(NULL_BRUSH));
  int count = 0;
  LocalFree(CommandLineToArgvW(GetCommandLineW(), &count));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  double entry = sinceProcessStart();
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    return 1;
  double apartment = sinceProcessStart();
  touchImports();
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"VxStartupProbe";
  RegisterClassExW(&windowClass);
  HWND window =
      CreateWindowExW(0, L"VxStartupProbe", L"Start-up probe", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, 816, 599, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  double shown = sinceProcessStart();
  std::printf("{\"entry\":%.3f,\"apartment\":%.3f,\"windowShown\":%.3f}\n", entry, apartment,
              shown);
  std::fflush(stdout);
  DestroyWindow(window);
  CoUninitialize();
  return 0;
}
