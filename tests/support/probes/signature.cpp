// Checks one file's publisher as the runtime gate does, and prints the outcome
// as one JSON line: {"ok":..., "message":...}.
//
//   probe-signature.exe <file> <publisher> [--test-root <sha256>] [--path <name>] [--hold]
//
// Without --test-root the chain must end in Microsoft's root, as in the
// program; with it, in the root of that SHA-256, as in the loopback build.
// The file is opened for reading and shared for reading only, as the gate
// holds the downloaded bootstrapper. --path gives the provider another name
// than the file's own, to show which of the two it verifies. --hold instead
// takes the gate's own way: the file's bytes are written into a new file
// beside it (<file>.held.exe) that is then held for reading, checked, and,
// while still held, opened for writing, deleted and renamed by us as another
// program would try; "held" gives each attempt's error code (0: it
// succeeded) and whether the file is gone once the gate lets go of it.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "common/handles.h"
#include "common/text.h"
#include "gate/bootstrapper_file.h"
#include "gate/publisher_check.h"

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

// The gate's own sequence: write, hold for reading, check, let go.
json checkHeld(const std::wstring& file, const std::string& publisher, const vx::SignerRoot& root) {
  std::ifstream in(file.c_str(), std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::wstring heldPath = file + L".held.exe";
  json out;
  {
    vx::BootstrapperFile held(vx::toUtf8(heldPath));
    DWORD written = 0;
    if (!held.createForWriting().ok() ||
        !WriteFile(held.handle(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr) ||
        !held.holdForReading().ok()) {
      return {{"ok", false}, {"message", "cannot write and hold the copy"}};
    }
    vx::Status status = vx::verifyPublisher(held.handle(), held.widePath(), publisher, root);
    out = {{"ok", status.ok()}, {"message", status.message()}, {"held", tamperWith(heldPath)}};
  }
  out["held"]["goneAfterRelease"] = GetFileAttributesW(heldPath.c_str()) == INVALID_FILE_ATTRIBUTES;
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs(
        "usage: probe-signature <file> <publisher> [--test-root <sha256>] [--path <name>] "
        "[--hold]\n",
        stderr);
    return 2;
  }
  const std::wstring file = argv[1];
  const std::string publisher = vx::toUtf8(argv[2]);
  std::wstring path = file;
  bool hold = false;
  vx::SignerRoot root;
  for (int i = 3; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"--test-root" && i + 1 < argc)
      root.testRootSha256 = vx::toUtf8(argv[++i]);
    else if (std::wstring(argv[i]) == L"--path" && i + 1 < argc)
      path = argv[++i];
    else if (std::wstring(argv[i]) == L"--hold")
      hold = true;
  }
  if (hold) {
    std::printf("%s\n", checkHeld(file, publisher, root).dump().c_str());
    return 0;
  }
  vx::FileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) {
    std::printf("%s\n", json{{"ok", false}, {"message", "cannot open the file"}}.dump().c_str());
    return 1;
  }
  vx::Status status = vx::verifyPublisher(handle.get(), path, publisher, root);
  std::printf("%s\n", json{{"ok", status.ok()}, {"message", status.message()}}.dump().c_str());
  return 0;
}
