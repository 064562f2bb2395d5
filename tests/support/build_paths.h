#pragma once
// Where the build put the programs that tests start, as Windows paths.
#include <windows.h>

#include <string>
#include <string_view>

#include "common/text.h"

namespace vx::test {

// The build folder is the nearest folder above the running program that
// holds CMake's cache. Found at run time rather than compiled in, so that no
// object depends on where the build folder is: builds of other clones then
// share the compiler cache.
inline const std::string& buildFolder() {
  static const std::string folder = [] {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size())
      path.resize(path.size() * 2);
    path.resize(length);
    for (size_t end = path.find_last_of(L'\\'); end != std::wstring::npos && end > 0;
         end = path.find_last_of(L'\\', end - 1)) {
      path.resize(end);
      if (GetFileAttributesW((path + L"\\CMakeCache.txt").c_str()) != INVALID_FILE_ATTRIBUTES)
        return toUtf8(path);
    }
    return std::string();
  }();
  return folder;
}

inline std::string buildPath(std::string_view relative) {
  std::string path = buildFolder();
  path += '\\';
  for (char c : relative)
    path += c == '/' ? '\\' : c;
  return path;
}

}  // namespace vx::test
