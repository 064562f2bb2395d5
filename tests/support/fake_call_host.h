#pragma once
// Stands in for the setup window behind the bound calls: records ends of the
// loop and holds of the close, and keeps posted work until the test runs it
// (as the window's thread would).
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "calls/bound_calls.h"

namespace vx::test {

class FakeCallWindow : public CallWindow {
 public:
  void endLoop() override { ++ends; }
  void holdClose(bool held) override { holds.push_back(held); }
  void dropHeldClose() override { drops.push_back(holds.size()); }
  void setBusyReason(std::string reason) override { reasons.push_back(std::move(reason)); }
  void postWork(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }

  // Runs what was posted so far, oldest first; the number run.
  int runPostedWork() {
    int ran = 0;
    for (;;) {
      std::function<void()> next;
      {
        std::lock_guard lock(mutex_);
        if (work_.empty())
          return ran;
        next = std::move(work_.front());
        work_.pop_front();
      }
      next();
      ++ran;
    }
  }

  int ends = 0;
  std::vector<bool> holds;           // every holdClose, in order
  std::vector<size_t> drops;         // for each dropHeldClose, how many holdClose came before
  std::vector<std::string> reasons;  // every setBusyReason, in order

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
};

// The named call of setupCalls.
inline BoundFunction callNamed(const std::vector<NamedCall>& calls, const std::string& name) {
  for (const NamedCall& call : calls) {
    if (call.first == name)
      return call.second;
  }
  return {};
}

}  // namespace vx::test
