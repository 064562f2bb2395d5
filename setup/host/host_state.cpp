#include "host/host_state.h"

namespace vx {

namespace {
ScriptTarget* window = nullptr;
}  // namespace

ScriptTarget* windowReference() {
  return window;
}

void setWindowReference(ScriptTarget* target) {
  window = target;
}

std::string InstalledPath::get() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void InstalledPath::set(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
}

InstalledPath& installedPath() {
  static InstalledPath path;
  return path;
}

std::vector<CheckItem>& checklist() {
  static std::vector<CheckItem> items;
  return items;
}

}  // namespace vx
