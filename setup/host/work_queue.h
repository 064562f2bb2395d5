#pragma once
// Work handed to the window's thread from any thread, run there in the order
// it was posted. The only synchronisation between background tasks and the
// window.
#include <deque>
#include <functional>
#include <mutex>

namespace vx {

class WorkQueue {
 public:
  using Work = std::function<void()>;

  // `wake` tells the owning thread that work is waiting (posts it a
  // message); it is called with the queue locked, so it never races close().
  explicit WorkQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

  // Safe from any thread. Dropped once the queue is closed.
  void post(Work work);

  // On the owning thread: runs what is waiting, including work posted
  // meanwhile, oldest first. Nothing a piece of work throws escapes.
  void runPending();

  // Drops what is waiting and refuses what comes later; wake is never
  // called again.
  void close();

 private:
  bool take(Work& work);

  std::mutex mutex_;
  std::deque<Work> pending_;
  bool closed_ = false;
  std::function<void()> wake_;
};

}  // namespace vx
