#include <windows.h>

#include "common/file_info.h"
#include "common/file_removal.h"
#include "common/handles.h"
#include "common/path.h"
#include "common/text.h"
#include "engine/image_placement.h"

namespace vx {

namespace {

constexpr int kMoveAttempts = 10;
constexpr int kFirstRetiringAttempt = 3;
constexpr DWORD kPauseAfterFailedMoveMs = 400;
constexpr DWORD kWriteChunk = 1 << 20;

// Whether a move could take the new image: a file that has vanished (a
// scanner's quarantine) or that another process holds against deletion makes
// every move fail, however the old executable is dealt with.
bool movable(const std::wstring& fresh) {
  FileHandle file(CreateFileW(fresh.c_str(), GENERIC_READ | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

// A copy retired for a move that then failed goes back to its name, unless
// something else has taken that name meanwhile.
void putBack(std::string& retired, const std::wstring& target) {
  if (!retired.empty() && MoveFileExW(toWide(retired).c_str(), target.c_str(), 0))
    retired.clear();
}

}  // namespace

Status createFolder(const std::string& folder) {
  if (isFolder(folder))
    return Status::success();
  std::string parent = parentPath(folder);
  if (parent != cleanPath(folder) && parent != ".") {
    Status made = createFolder(parent);
    if (!made.ok())
      return made;
  }
  if (CreateDirectoryW(toWide(folder).c_str(), nullptr))
    return Status::success();
  DWORD error = GetLastError();
  // Another process may have made it meanwhile; a file of that name is no folder.
  if (error == ERROR_ALREADY_EXISTS && isFolder(folder))
    return Status::success();
  return windowsFailure(folder, error);
}

Status writeImage(const std::string& path, std::span<const std::byte> image) {
  FileHandle file(CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    DWORD error = GetLastError();
    return windowsFailure(path, error);
  }
  while (!image.empty()) {
    DWORD chunk = image.size() < kWriteChunk ? static_cast<DWORD>(image.size()) : kWriteChunk;
    DWORD written = 0;
    if (!WriteFile(file.get(), image.data(), chunk, &written, nullptr)) {
      DWORD error = GetLastError();
      return windowsFailure(path, error);
    }
    if (written == 0)
      return windowsFailure(path, ERROR_WRITE_FAULT);
    image = image.subspan(written);
  }
  return Status::success();
}

bool moveIntoPlace(const std::string& fresh, const std::string& target) {
  std::wstring from = toWide(fresh);
  std::wstring to = toWide(target);
  std::string retired;  // the copy this loop last moved out of the way
  for (int attempt = 1; attempt <= kMoveAttempts; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
      return true;
    if (!movable(from)) {
      // The new image is the obstacle: the old executable keeps its place.
      putBack(retired, to);
    } else {
      DeleteFileW(to.c_str());
      if (attempt >= kFirstRetiringAttempt) {
        std::string name = retiredCopyName(target);
        if (MoveFileExW(to.c_str(), toWide(name).c_str(), 0))
          retired = std::move(name);
      }
    }
    Sleep(kPauseAfterFailedMoveMs);
  }
  putBack(retired, to);
  return false;
}

}  // namespace vx
