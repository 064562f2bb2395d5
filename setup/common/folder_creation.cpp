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
  if (CreateDirectoryW(toWide(folder).c_str(), nullptr))
    return Status::success();
  DWORD error = GetLastError();
  // Another process may have made it meanwhile; a file of that name is no folder.
  if (error == ERROR_ALREADY_EXISTS && isFolder(folder))
    return Status::success();
  return windowsFailure(folder, error);
}

}  // namespace vx
