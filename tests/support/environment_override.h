#pragma once
// Sets (or unsets) an environment variable of the test process for one scope.
#include <windows.h>

#include <optional>
#include <string>

#include "common/text.h"

namespace vx::test {

class EnvironmentOverride {
 public:
  EnvironmentOverride(const std::string& name, std::optional<std::string> value)
      : name_(toWide(name)) {
    DWORD size = GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
    if (size > 0) {
      std::wstring old(size, L'\0');
      old.resize(GetEnvironmentVariableW(name_.c_str(), old.data(), size));
      old_ = old;
    }
    SetEnvironmentVariableW(name_.c_str(), value ? toWide(*value).c_str() : nullptr);
  }
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;
  ~EnvironmentOverride() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }

 private:
  std::wstring name_;
  std::optional<std::wstring> old_;
};

}  // namespace vx::test
