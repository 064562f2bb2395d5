// Loads a DLL by its bare name and writes the path of the module it got to a
// file, so a test can see which copy was loaded:
//   probe_dll_load plain  NAME OUTPUT            LoadLibraryW(NAME), the usual search
//   probe_dll_load system NAME FUNCTION OUTPUT   vx::systemFunction, then the module
//                                                that holds the function
// Exit status: 0 loaded and written, 1 nothing loaded, 2 wrong arguments.
#include <windows.h>

#include <fstream>
#include <string>

#include "common/system_library.h"
#include "common/text.h"

namespace {

std::wstring modulePath(HMODULE module) {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  return std::wstring(path, length < MAX_PATH ? length : 0);
}

HMODULE moduleOf(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      static_cast<const wchar_t*>(address), &module);
  return module;
}

HMODULE load(int count, wchar_t** arguments) {
  std::wstring mode = arguments[1];
  if (mode == L"plain" && count == 4)
    return LoadLibraryW(arguments[2]);
  if (mode == L"system" && count == 5) {
    std::string function = vx::toUtf8(arguments[3]);
    auto resolved = vx::systemFunction<FARPROC>(arguments[2], function.c_str());
    return resolved ? moduleOf(reinterpret_cast<const void*>(resolved)) : nullptr;
  }
  return nullptr;
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
  if (count < 4)
    return 2;
  HMODULE module = load(count, arguments);
  if (!module)
    return 1;
  std::ofstream out(arguments[count - 1], std::ios::binary | std::ios::trunc);
  out << vx::toUtf8(modulePath(module));
  return out ? 0 : 1;
}
