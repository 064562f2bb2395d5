#include <windows.h>

#include <aclapi.h>
#include <doctest/doctest.h>
#include <functional>
#include <sddl.h>
#include <vector>

#include "common/handles.h"
#include "common/system_library.h"
#include "common/text.h"
#include "common/user_sid.h"
#include "support/other_account.h"

namespace vx::test {

namespace {

// Wine's own export: where a Windows path lies on the Unix side.
std::string unixPath(const std::string& path) {
  using ToUnix = char* (*)(const wchar_t*);
  auto toUnix = systemFunction<ToUnix>(L"kernel32.dll", "wine_get_unix_file_name");
  bool onWine = toUnix != nullptr;
  REQUIRE_MESSAGE(onWine, "only Wine can make this state");
  char* unix = toUnix(toWide(path).c_str());
  REQUIRE_MESSAGE(unix != nullptr, path);
  std::string converted(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return converted;
}

// One argument as the command line carries it, read back by the usual rules.
std::wstring quoted(const std::string& argument) {
  std::wstring out = L"\"";
  for (wchar_t c : toWide(argument))
    out += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
  return out + L"\"";
}

// Whether `done` holds within a generous while.
bool cameTrue(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done())
      return true;
    Sleep(25);
  }
  return done();
}

// Runs a Unix program to its end; false when it could not be started or
// never ended. Wine hands it to the system and returns at once, with
// neither its end nor its exit status to wait for: a shell runs it and then
// makes a file of ours, which tells that it has ended.
bool runUnix(const std::vector<std::string>& argv) {
  static int runs = 0;
  wchar_t temporary[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temporary);
  std::string ended = toUtf8(temporary) + "vx-unix-run-" + std::to_string(GetCurrentProcessId()) +
                      "-" + std::to_string(runs++);
  std::wstring line = quoted("/bin/sh") + L" " + quoted("-c") + L" " +
                      quoted("m=$1; shift; \"$@\"; : > \"$m\"") + L" " + quoted("sh") + L" " +
                      quoted(unixPath(ended));
  for (const std::string& argument : argv)
    line += L" " + quoted(argument);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started))
    return false;
  Handle process(started.hProcess);
  Handle thread(started.hThread);
  std::wstring endedWide = toWide(ended);
  bool finished =
      cameTrue([&] { return GetFileAttributesW(endedWide.c_str()) != INVALID_FILE_ATTRIBUTES; });
  DeleteFileW(endedWide.c_str());
  return finished;
}

}  // namespace

std::string ownerOf(const std::string& path) {
  FileHandle entry(CreateFileW(
      toWide(path).c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  REQUIRE_MESSAGE(entry, path);
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  REQUIRE(GetSecurityInfo(entry.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) == ERROR_SUCCESS);
  LocalMem heldDescriptor(descriptor);
  wchar_t* text = nullptr;
  REQUIRE(ConvertSidToStringSidW(owner, &text));
  LocalMem heldText(text);
  return toUtf8(text);
}

std::vector<std::string> allowedSids(const std::string& path) {
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring wide = toWide(path);
  REQUIRE(GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &acl, nullptr, &descriptor) == ERROR_SUCCESS);
  LocalMem heldDescriptor(descriptor);
  std::vector<std::string> sids;
  for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
    void* ace = nullptr;
    REQUIRE(GetAce(acl, i, &ace));
    if (static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
      continue;
    wchar_t* text = nullptr;
    REQUIRE(ConvertSidToStringSidW(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, &text));
    LocalMem heldText(text);
    sids.push_back(toUtf8(text));
  }
  return sids;
}

std::string ourSid() {
  Result<std::string> sid = currentUserSid();
  REQUIRE(sid.ok());
  return sid.value();
}

void giveToAnotherAccount(const std::string& path) {
  REQUIRE(runUnix({"/bin/chown", "-R", "nobody", unixPath(path)}));
  REQUIRE_MESSAGE(ownerOf(path) != ourSid(),
                  path << " is still ours: giving files away needs the tests to run as root");
}

PlantedLink::PlantedLink(std::string link, const std::string& target) : unixLink_(unixPath(link)) {
  REQUIRE(runUnix({"/bin/ln", "-sfn", unixPath(target), unixLink_}));
  DWORD attributes = GetFileAttributesW(toWide(link).c_str());
  bool planted =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  REQUIRE_MESSAGE(planted, link << " is no link");
}

PlantedLink::~PlantedLink() {
  CHECK(runUnix({"/bin/rm", "-f", unixLink_}));
}

}  // namespace vx::test
