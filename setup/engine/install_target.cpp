#include "engine/install_target.h"

#include "common/path.h"
#include "common/product.h"
#include "common/text.h"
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

}  // namespace vx
