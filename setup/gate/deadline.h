#pragma once
// One time limit for a whole exchange, handed out as what is left of it.
#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

namespace vx {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Deadline(std::chrono::milliseconds limit) : limit_(limit), end_(Clock::now() + limit) {}

  // Whole milliseconds left, at least 1 while any time is left (a timeout of
  // 0 means "no limit" to WinHTTP), 0 once the limit has passed.
  int remainingMs() const {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 0x7FFFFFFF));
  }
  bool passed() const { return remainingMs() == 0; }

  // "the time limit of 180 s ran out while <what>".
  std::string exceeded(std::string_view what) const {
    auto ms = limit_.count();
    std::string limit =
        ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    return "the time limit of " + limit + " ran out while " + std::string(what);
  }

 private:
  std::chrono::milliseconds limit_;
  Clock::time_point end_;
};

}  // namespace vx
