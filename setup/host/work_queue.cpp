#include <utility>

#include "host/work_queue.h"

namespace vx {

void WorkQueue::post(Work work) {
  std::lock_guard lock(mutex_);
  if (closed_)
    return;
  pending_.push_back(std::move(work));
  wake_();
}

bool WorkQueue::take(Work& work) {
  std::lock_guard lock(mutex_);
  if (pending_.empty())
    return false;
  work = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

void WorkQueue::runPending() {
  // One at a time, unlocked while it runs: work may post more work.
  Work work;
  while (take(work)) {
    try {
      work();
    } catch (...) {
      // Work reports its own failures; the queue goes on with the next.
    }
    work = nullptr;
  }
}

void WorkQueue::close() {
  std::deque<Work> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
  }
  // Destroyed outside the lock: what the work captured may post again.
}

}  // namespace vx
