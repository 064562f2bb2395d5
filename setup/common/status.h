#pragma once
// The outcome of an operation that gives nothing else: success, or one
// human-readable message.
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace vx {

class [[nodiscard]] Status {
 public:
  static Status success() { return Status(); }
  static Status failure(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}
  bool failed_ = false;
  std::string message_;
};

// The system's text for an error code, without the trailing line break.
std::string systemMessage(DWORD code);

// "<what>: <system text>", naming the object of the failed call. The code is
// read by the caller right where the call failed: building `what` allocates,
// and an allocation may change the thread's last error.
Status windowsFailure(std::string_view what, DWORD code);

}  // namespace vx
