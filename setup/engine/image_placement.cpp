#include "engine/image_placement.h"

#include <windows.h>

#include "common/file_info.h"
#include "common/file_removal.h"
#include "common/handles.h"
#include "common/path.h"
#include "common/text.h"

namespace vx {

namespace {

constexpr int kMoveAttempts = 10;
constexpr int kFirstRetiringAttempt = 3;
constexpr DWORD kPauseAfterFailedMoveMs = 400;
constexpr DWORD kWriteChunk = 1 << 20;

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
  if (!file)
    return windowsFailure(path);
  while (!image.empty()) {
    DWORD chunk = image.size() < kWriteChunk ? static_cast<DWORD>(image.size()) : kWriteChunk;
    DWORD written = 0;
    if (!WriteFile(file.get(), image.data(), chunk, &written, nullptr) || written == 0) {
      return windowsFailure(path);
    }
    image = image.subspan(written);
  }
  return Status::success();
}

bool moveIntoPlace(const std::string& fresh, const std::string& target) {
  std::wstring from = toWide(fresh);
  std::wstring to = toWide(target);
  for (int attempt = 1; attempt <= kMoveAttempts; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
      return true;
    DeleteFileW(to.c_str());
    if (attempt >= kFirstRetiringAttempt) {
      MoveFileExW(to.c_str(), toWide(retiredCopyName(target)).c_str(), 0);
    }
    Sleep(kPauseAfterFailedMoveMs);
  }
  return false;
}

}  // namespace vx
