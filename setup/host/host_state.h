#pragma once
// State the host shares for the whole process: the window reference, the
// installed executable path and the checklist.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Where events go: the setup window runs each script in its page, on its
// own thread. Tests put a recorder in its place.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  // Safe from any thread; returns without waiting for the page.
  virtual void postScript(std::string script) = 0;
};

// Empty until start-up has made the window, and empty for good in the silent
// update. Written before any background task exists, then only read.
ScriptTarget* windowReference();
void setWindowReference(ScriptTarget* window);

// The full path of the executable that the last successful installation put
// in place; empty before one. Safe from any thread.
class InstalledPath {
 public:
  std::string get() const;
  void set(std::string path);

 private:
  mutable std::mutex mutex_;
  std::string path_;
};
InstalledPath& installedPath();

struct CheckItem {
  std::string name;
  bool ok = false;
};

// Filled by the installation's verification stage; only it touches the list.
std::vector<CheckItem>& checklist();

}  // namespace vx
