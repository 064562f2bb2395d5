#pragma once
// The WebView2 runtime's registrations in the test prefix's registry. The
// keys are spelled out here rather than taken from the code under test, so a
// wrong path in the code cannot agree with itself.
#include <windows.h>

#include <optional>
#include <string>

namespace vx::test {

struct Place {
  HKEY root;
  const char* edgeUpdate;
};
inline const Place kMachine{HKEY_LOCAL_MACHINE, "SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate"};
inline const Place kMachineNative{HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\EdgeUpdate"};
inline const Place kUserWow{HKEY_CURRENT_USER, "Software\\WOW6432Node\\Microsoft\\EdgeUpdate"};
inline const Place kUser{HKEY_CURRENT_USER, "Software\\Microsoft\\EdgeUpdate"};

std::string clientsKey(const Place& place);
std::string clientStateKey(const Place& place);

// Every runtime registration the program could read, gone before and after
// each test. Wine runs programs as an administrator, so HKLM is writable here.
class RuntimeRegistrations {
 public:
  RuntimeRegistrations() { clear(); }
  ~RuntimeRegistrations() { clear(); }
  RuntimeRegistrations(const RuntimeRegistrations&) = delete;
  RuntimeRegistrations& operator=(const RuntimeRegistrations&) = delete;

  // Either value may be left out.
  void add(const Place& place, std::optional<std::string> version,
           std::optional<std::string> folder);
  // A version value of another type than text.
  void addNumericVersion(const Place& place, DWORD version);

 private:
  static void clear();
};

}  // namespace vx::test
