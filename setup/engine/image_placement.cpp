#include <windows.h>

#include <algorithm>

#include "common/file_removal.h"
#include "common/fresh_file.h"
#include "common/handles.h"
#include "common/text.h"
#include "engine/image_placement.h"

namespace vx {

namespace {

// Each write a size WriteFile can take, however long the image.
constexpr std::size_t kPieceBytes = 1024 * 1024;

// The new image's file while it is written: removed again unless every
// byte arrived.
class NewImageFile {
 public:
  explicit NewImageFile(const std::string& path) : path_(toWide(path)) {}
  NewImageFile(const NewImageFile&) = delete;
  NewImageFile& operator=(const NewImageFile&) = delete;
  ~NewImageFile() {
    if (complete_)
      return;
    file_.reset();
    DeleteFileW(path_.c_str());
  }
  // Made anew, never written through what an earlier run or another
  // account left under the name: that name becomes VANTORIX.exe.
  Status create() {
    Result<FileHandle> made = createFreshFile(toUtf8(path_), GENERIC_WRITE, 0);
    if (made.ok())
      file_ = std::move(made).value();
    return made.status();
  }
  HANDLE handle() const { return file_.get(); }
  void completed() {
    file_.reset();
    complete_ = true;
  }

 private:
  std::wstring path_;
  FileHandle file_;
  bool complete_ = false;
};

Status writeAll(const std::string& path, HANDLE file, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
      return lastErrorFailure({path});
    if (written == 0)
      return windowsFailure(path, ERROR_WRITE_FAULT);
    bytes = bytes.subspan(written);
  }
  return Status::success();
}

}  // namespace

Status writeImage(const std::string& path, ImageUnpacking& image, const FlushFile& flush) {
  // A damaged image is found before the file is made: nothing of it is
  // written, and nothing is left for the move to take.
  if (const Status& unpacked = image.result(); !unpacked.ok())
    return unpacked;
  NewImageFile file(path);
  if (Status created = file.create(); !created.ok())
    return created;
  std::span<const std::byte> bytes = image.bytes();
  for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
    std::span<const std::byte> piece = bytes.subspan(at, std::min(kPieceBytes, bytes.size() - at));
    if (Status written = writeAll(path, file.handle(), piece); !written.ok())
      return written;
  }
  if (!flush(file.handle()))
    return lastErrorFailure({path});
  file.completed();
  return Status::success();
}

}  // namespace vx
