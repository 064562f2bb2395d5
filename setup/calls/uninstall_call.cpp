#include "calls/uninstall_call.h"
#include "common/file_info.h"
#include "common/path.h"
#include "common/process.h"
#include "common/product.h"
#include "common/user_texts.h"
#include "engine/installed_state.h"

namespace vx {

std::optional<std::string> uninstallCandidate(
    std::string_view folder, const std::function<bool(const std::string&)>& exists) {
  if (!isAbsolutePath(folder))
    return std::nullopt;
  for (std::string_view name : {kExeName, kFormerExeName}) {
    std::string candidate = joinPath({folder, name});
    if (exists(candidate))
      return candidate;
  }
  return std::nullopt;
}

Status setupUninstall(CallWindow& window) {
  // An entry may record a version without a location; the default folder is
  // then the one place the application can be, if that is a full path.
  std::string folder = installedInfo().location;
  if (folder.empty())
    folder = defaultDir();
  auto candidate =
      uninstallCandidate(folder, [](const std::string& path) { return pathExists(path); });
  if (!candidate)
    return Status::failure(std::string(kProgramNotFound.text));
  if (Status started = startDetached(*candidate, {"--uninstall"}, ""); !started.ok())
    return started;
  window.endLoop();
  return Status::success();
}

}  // namespace vx
