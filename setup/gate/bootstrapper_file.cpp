#include "common/fresh_file.h"
#include "common/text.h"
#include "gate/bootstrapper_file.h"

namespace vx {

BootstrapperFile::BootstrapperFile(std::string path)
    : path_(std::move(path)), wide_(toWide(path_)) {}

BootstrapperFile::~BootstrapperFile() {
  held_.reset();
  if (created_)
    DeleteFileW(wide_.c_str());
}

Status BootstrapperFile::createForWriting() {
  // A file or link left under the name, by an earlier attempt or by another
  // account, is taken away, never written through.
  held_.reset();
  Result<FileHandle> created = createFreshFile(path_, GENERIC_WRITE, FILE_SHARE_READ);
  if (!created.ok())
    return created.failure().within("creating the bootstrapper");
  held_ = std::move(created).value();
  created_ = true;
  return Status::success();
}

Status BootstrapperFile::holdForReading() {
  held_.reset();
  held_.reset(CreateFileW(wide_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held_)
    return lastErrorFailure({"opening ", path_, " for the signature check"});
  return Status::success();
}

}  // namespace vx
