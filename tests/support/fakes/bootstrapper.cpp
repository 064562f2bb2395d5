// Our stand-in for Microsoft's WebView2 bootstrapper. The runtime tests sign
// it and serve it as the download; what it does comes from variables that
// the setup program's environment hands down to it:
//   VX_FAKE_BOOTSTRAPPER_RECORD    a file to which it writes one JSON line:
//                                  its image path and its arguments
//   VX_FAKE_BOOTSTRAPPER_REGISTER  a runtime folder it registers per user
//                                  (version and browser folder), as the real
//                                  one does once the runtime is installed
//   VX_FAKE_BOOTSTRAPPER_EXIT      its exit status (0 when unset)
#include <windows.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <shellapi.h>
#include <string>

#include "support/fixtures/utf_text.h"

namespace {

std::wstring variable(const wchar_t* name) {
  wchar_t buffer[4096];
  DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
  return length > 0 && length < 4096 ? std::wstring(buffer, length) : std::wstring();
}

void record(const std::wstring& file) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  nlohmann::json arguments = nlohmann::json::array();
  for (int i = 1; i < count; ++i)
    arguments.push_back(vx::test::utf8(argv[i]));
  LocalFree(argv);
  wchar_t image[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, image, MAX_PATH);
  nlohmann::json line = {{"image", vx::test::utf8({image, length})}, {"arguments", arguments}};
  std::ofstream(file.c_str(), std::ios::app) << line.dump() << "\n";
}

void setText(const wchar_t* key, const wchar_t* name, const std::wstring& value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
}

void registerRuntime(const std::wstring& folder) {
  setText(L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
          L"pv", L"120.0.2210.91");
  setText(L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
          L"EBWebView", folder);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  if (std::wstring file = variable(L"VX_FAKE_BOOTSTRAPPER_RECORD"); !file.empty())
    record(file);
  if (std::wstring folder = variable(L"VX_FAKE_BOOTSTRAPPER_REGISTER"); !folder.empty())
    registerRuntime(folder);
  std::wstring status = variable(L"VX_FAKE_BOOTSTRAPPER_EXIT");
  return status.empty() ? 0 : _wtoi(status.c_str());
}
