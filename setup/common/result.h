#pragma once
// What an operation made, or why it could not: the one form for every
// operation that gives something. An operation that gives nothing else
// answers a Status.
#include <type_traits>
#include <utility>
#include <variant>

#include "common/status.h"

namespace vx {

// Either the value made or the failure, never both. `Failure` is a Status
// unless the operation names its ways of failing (install's endings).
template <class T, class Failure = Status>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, Failure>);

 public:
  // Made: `return value;`.
  Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  // Not made: `return windowsFailure(...);`.
  Result(Failure failure) : held_(std::in_place_index<1>, std::move(failure)) {
    // A success in place of the reason would read as no failure at all.
    if constexpr (std::is_same_v<Failure, Status>) {
      if (std::get<1>(held_).ok())
        held_.template emplace<1>(
            Status::failure("an operation gave neither a result nor a reason"));
    }
  }

  bool ok() const { return held_.index() == 0; }

  // The value; only when ok().
  T& value() & { return std::get<0>(held_); }
  const T& value() const& { return std::get<0>(held_); }
  T&& value() && { return std::get<0>(std::move(held_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Why nothing was made; only when not ok().
  const Failure& failure() const { return std::get<1>(held_); }

  // Success when made, else why not: for a caller that needs nothing more.
  Status status() const requires std::is_same_v<Failure, Status> {
    return ok() ? Status::success() : failure();
  }

 private:
  std::variant<T, Failure> held_;
};

}  // namespace vx
