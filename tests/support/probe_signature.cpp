// Checks one file's publisher as the runtime gate does, and prints the outcome
// as one JSON line: {"ok":..., "message":...}.
//
//   probe-signature.exe <file> <publisher> [--path <name>] [--hold]
//
// The file is opened for reading and shared for reading only, as the gate
// holds the downloaded bootstrapper. --path gives the provider another name
// than the file's own, to show which of the two it verifies. --hold also
// tries, while the file is still held after the check, to open it for
// writing, to delete it and to rename it, then deletes it once it is
// released; "held" gives each attempt's error code (0: it succeeded).
#include <windows.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "common/handles.h"
#include "common/text.h"
#include "runtime/publisher_check.h"

namespace {

using nlohmann::json;

DWORD outcome(bool succeeded) {
  return succeeded ? 0 : GetLastError();
}

// What another program could do to the file while we hold it.
json tamperWith(const std::wstring& file) {
  vx::FileHandle writer(CreateFileW(file.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  json held;
  held["write"] = outcome(static_cast<bool>(writer));
  held["delete"] = outcome(DeleteFileW(file.c_str()));
  held["rename"] = outcome(MoveFileExW(file.c_str(), (file + L".swapped").c_str(), 0));
  return held;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: probe-signature <file> <publisher> [--path <name>] [--hold]\n", stderr);
    return 2;
  }
  const std::wstring file = argv[1];
  const std::string publisher = vx::toUtf8(argv[2]);
  std::wstring path = file;
  bool hold = false;
  for (int i = 3; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"--path" && i + 1 < argc)
      path = argv[++i];
    else if (std::wstring(argv[i]) == L"--hold")
      hold = true;
  }
  vx::FileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) {
    std::printf("%s\n", json{{"ok", false}, {"message", "cannot open the file"}}.dump().c_str());
    return 1;
  }
  vx::Status status = vx::verifyPublisher(handle.get(), path, publisher);
  json out{{"ok", status.ok()}, {"message", status.message()}};
  if (hold) {
    out["held"] = tamperWith(file);
    handle.reset();
    out["held"]["deleteAfterRelease"] = outcome(DeleteFileW(file.c_str()));
  }
  std::printf("%s\n", out.dump().c_str());
  return 0;
}
