#include "engine/installed_path.h"

namespace vx {

std::string InstalledPath::get() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void InstalledPath::set(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
}

}  // namespace vx
