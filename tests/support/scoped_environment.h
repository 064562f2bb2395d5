#pragma once
// Changes a test makes to its own process (a variable, the current folder),
// undone when the scope ends so the next case starts from the same state.
#include <windows.h>

#include <doctest/doctest.h>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"

namespace vx::test {

class ScopedVariable {
 public:
  // Sets the variable, or removes it when there is no value.
  ScopedVariable(std::string name, std::optional<std::string> value) : name_(toWide(name)) {
    DWORD n = GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
    if (n > 0) {
      std::vector<wchar_t> buffer(n);
      GetEnvironmentVariableW(name_.c_str(), buffer.data(), n);
      saved_ = std::wstring(buffer.data());
    }
    set(value ? std::optional<std::wstring>(toWide(*value)) : std::nullopt);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { set(saved_); }

 private:
  void set(const std::optional<std::wstring>& value) {
    SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
  }
  std::wstring name_;
  std::optional<std::wstring> saved_;
};

// The current folder of this process, and so of the programs it starts.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder) {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::vector<wchar_t> buffer(n);
    GetCurrentDirectoryW(n, buffer.data());
    saved_ = buffer.data();
    REQUIRE(SetCurrentDirectoryW(toWide(folder).c_str()));
  }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;
  ~ScopedCurrentFolder() { SetCurrentDirectoryW(saved_.c_str()); }

 private:
  std::wstring saved_;
};

}  // namespace vx::test
