#include <windows.h>

#include "common/file_info.h"
#include "common/folder_creation.h"
#include "common/path.h"
#include "common/text.h"

namespace vx {

Status createFolder(const std::string& folder) {
  if (isFolder(folder))
    return Status::success();
  std::string parent = parentPath(folder);
  if (parent != cleanPath(folder) && parent != ".") {
    Status made = createFolder(parent);
    if (!made.ok())
      return made;
  }
  std::wstring wide = toWide(folder);
  if (CreateDirectoryW(wide.c_str(), nullptr))
    return Status::success();
  Status refused = lastErrorFailure({folder});
  // Another process may have made it meanwhile; a file of that name is no folder.
  if (refused.code() == ERROR_ALREADY_EXISTS && isFolder(folder))
    return Status::success();
  return refused;
}

}  // namespace vx
