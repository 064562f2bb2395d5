#pragma once
// The executable that the last successful installation of this run put in
// place: written by the installation's task, read on the window's thread.
// Start-up owns the one holder and passes it to whoever writes or reads it.
#include <mutex>
#include <string>

namespace vx {

// Empty before a successful installation; a failed one leaves it as it was.
// Safe from any thread: it synchronises its own reads and writes.
class InstalledPath {
 public:
  std::string get() const;
  void set(std::string path);

 private:
  mutable std::mutex mutex_;
  std::string path_;
};

}  // namespace vx
