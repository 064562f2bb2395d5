#include <windows.h>

#include "common/path.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/install_target.h"
#include "engine/installed_state.h"

namespace vx {

InstallTarget normaliseTarget(std::string_view dir) {
  std::string folder = trimSpace(dir);
  if (folder.empty())
    folder = defaultDir();
  std::string last = lastElement(folder);
  if (equalsIgnoringCase(last, kFormerName)) {
    // The parent of the cleaned folder: "D:\Apps\Celdrik\" must give the
    // sibling D:\Apps\VANTORIX, not a folder inside the former one.
    return {joinPath({parentPath(cleanPath(folder)), kProductName}), folder};
  }
  if (equalsIgnoringCase(last, kProductName))
    return {folder, {}};
  return {joinPath({folder, kProductName}), {}};
}

std::string unfinishedMoveFrom(std::string_view folder, std::string_view location) {
  if (!isAbsolutePath(location) || !equalsIgnoringCase(lastElement(location), kFormerName))
    return {};
  std::string movedTo = normaliseTarget(location).folder;
  if (!equalsIgnoringCase(cleanPath(movedTo), cleanPath(folder)))
    return {};
  return std::string(location);
}

namespace {

Status makeFull(std::string& folder) {
  if (folder.empty() || isAbsolutePath(folder))
    return Status::success();
  std::wstring relative = toWide(folder);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    DWORD n =
        GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) {
      DWORD error = GetLastError();
      return windowsFailure(folder, error);
    }
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);  // n counts the terminating NUL when the buffer was short
  }
  folder = toUtf8(full);
  return Status::success();
}

}  // namespace

Status resolveTarget(InstallTarget& target) {
  Status made = makeFull(target.folder);
  if (made.ok())
    made = makeFull(target.formerFolder);
  return made;
}

}  // namespace vx
