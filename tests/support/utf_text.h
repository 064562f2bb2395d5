#pragma once
// UTF-8 and UTF-16 for the stand-in programs of the tests, which link nothing
// of the setup program's own code.
#include <windows.h>

#include <string>
#include <string_view>

namespace vx::test {

inline std::string utf8(std::wstring_view text) {
  if (text.empty())
    return {};
  int size = static_cast<int>(text.size());
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

inline std::wstring wide(std::string_view text) {
  if (text.empty())
    return {};
  int size = static_cast<int>(text.size());
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
  return out;
}

}  // namespace vx::test
