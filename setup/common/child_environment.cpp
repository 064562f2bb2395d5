#include <windows.h>

#include <algorithm>
#include <string_view>

#include "common/child_environment.h"
#include "common/handles.h"
#include "common/text.h"

namespace vx {

namespace {

struct EnvironmentStringsTraits {
  using Value = wchar_t*;
  static Value invalid() { return nullptr; }
  static void close(Value p) { FreeEnvironmentStringsW(p); }
};

// The name ends at the first "=" after the first character: the system keeps
// per-drive folders as entries such as "=C:=C:\Users", whose name starts with "=".
std::string_view nameOf(std::string_view entry) {
  size_t equals = entry.find('=', 1);
  return equals == std::string_view::npos ? entry : entry.substr(0, equals);
}

}  // namespace

std::vector<std::string> mergeEnvironment(std::vector<std::string> inherited,
                                          const std::vector<Variable>& ours) {
  for (const Variable& variable : ours) {
    std::erase_if(inherited, [&](const std::string& entry) {
      return equalsIgnoringCase(nameOf(entry), variable.name);
    });
    inherited.push_back(variable.name + "=" + variable.value);
  }
  return inherited;
}

std::optional<std::wstring> environmentBlock(const std::vector<std::string>& entries) {
  std::wstring block;
  for (const std::string& entry : entries) {
    if (entry.find('\0') != std::string::npos)
      return std::nullopt;
    block += toWide(entry);
    block += L'\0';
  }
  // An empty block still needs its two terminating NULs.
  if (block.empty())
    block += L'\0';
  block += L'\0';
  return block;
}

std::vector<std::string> currentEnvironment() {
  Unique<EnvironmentStringsTraits> strings(GetEnvironmentStringsW());
  std::vector<std::string> entries;
  for (const wchar_t* p = strings.get(); p && *p; p += wcslen(p) + 1)
    entries.push_back(toUtf8(p));
  return entries;
}

std::string environmentVariable(const std::string& name) {
  std::wstring wideName = toWide(name);
  std::wstring value(64, L'\0');
  for (;;) {
    DWORD n =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0)
      return {};
    if (n < value.size()) {
      value.resize(n);
      return toUtf8(value);
    }
    value.resize(n);  // n counts the terminating NUL when the buffer was too small
  }
}

}  // namespace vx
