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

// The EdgeUpdate ids: the WebView2 Runtime's, and those of Microsoft Edge's
// preview channels, which carry a runtime of their own.
inline constexpr char kStableId[] = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr char kBetaId[] = "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
inline constexpr char kDevId[] = "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
inline constexpr char kCanaryId[] = "{65C35B14-6C1D-4122-AC46-7148CC9D6497}";

std::string clientsKey(const Place& place, const char* clientId = kStableId);
std::string clientStateKey(const Place& place, const char* clientId = kStableId);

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
           std::optional<std::string> folder, const char* clientId = kStableId);
  // A version value of another type than text.
  void addNumericVersion(const Place& place, DWORD version);

 private:
  static void clear();
};

// An administrator's WebView2 loader policies, under
// <root>\Software\Policies\Microsoft\Edge\WebView2, gone before and after
// each test.
class RuntimePolicies {
 public:
  RuntimePolicies() { clear(); }
  ~RuntimePolicies() { clear(); }
  RuntimePolicies(const RuntimePolicies&) = delete;
  RuntimePolicies& operator=(const RuntimePolicies&) = delete;

  // `policy` is the key ("BrowserExecutableFolder"), `name` the value's name
  // (a program's file name, or "*"); the value is text.
  void set(HKEY root, const char* policy, const std::string& name, const std::string& value);

 private:
  static void clear();
};

}  // namespace vx::test
