// The test runtime's browser process. It creates the user-data folder, holds
// a lock file in it open without delete sharing (so the folder cannot be
// removed while it runs), and ends about a second after the runtime signals
// that the last controller closed, or at once when the host process is gone.
//   msedgewebview2.exe "--user-data-dir=<folder>" --vx-handles=<close>,<host>,<ready>
#include <windows.h>

#include <shellapi.h>
#include <string>
#include <vector>

#include "common/handles.h"

namespace {

std::wstring option(const std::vector<std::wstring>& arguments, const std::wstring& name) {
  for (const std::wstring& argument : arguments)
    if (argument.rfind(name, 0) == 0)
      return argument.substr(name.size());
  return {};
}

// Every missing folder of the path, like the browser's own profile set-up.
bool createFolders(const std::wstring& path) {
  for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::vector<HANDLE> handles(const std::wstring& text) {
  std::vector<HANDLE> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L',', start);
    if (end == std::wstring::npos)
      end = text.size();
    out.push_back(reinterpret_cast<HANDLE>(std::stoull(text.substr(start, end - start))));
    start = end + 1;
  }
  return out;
}

int run() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  vx::LocalMem owner(argv);
  std::vector<std::wstring> arguments(argv, argv + count);
  std::wstring folder = option(arguments, L"--user-data-dir=");
  std::vector<HANDLE> signals = handles(option(arguments, L"--vx-handles="));
  if (folder.empty() || signals.size() != 3 || !createFolders(folder + L"\\EBWebView"))
    return 2;
  vx::FileHandle state(CreateFileW((folder + L"\\EBWebView\\Local State").c_str(), GENERIC_WRITE, 0,
                                   nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  state.reset();
  vx::FileHandle lock(CreateFileW((folder + L"\\EBWebView\\lockfile").c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!lock)
    return 3;
  SetEvent(signals[2]);
  HANDLE waits[] = {signals[0], signals[1]};
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0)
    Sleep(1000);  // winding down after Close
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    return run();
  } catch (...) {
    return 1;
  }
}
