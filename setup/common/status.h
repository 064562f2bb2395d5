#pragma once
// The outcome of an operation that gives nothing else: success, or one
// human-readable message with, where a Windows call failed, its code.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace vx {

// What a failure's code is: a Windows error (GetLastError and the like), an
// HRESULT (COM, the browser runtime), or none (a rule of ours was broken).
enum class CodeKind { None, WindowsError, Hresult };

class [[nodiscard]] Status {
 public:
  static Status success() { return Status(); }
  static Status failure(std::string message) {
    return Status(std::move(message), CodeKind::None, 0);
  }
  static Status failure(std::string message, CodeKind kind, unsigned long code) {
    return Status(std::move(message), kind, code);
  }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }
  CodeKind codeKind() const { return kind_; }
  unsigned long code() const { return code_; }

  // The same failure as a step of `step`: "<step>: <message>", its code kept.
  // Success stays success.
  Status within(std::string_view step) const;

  // The same failure told in other words, its code kept: the message the
  // user reads in place of the system's. Success stays success.
  Status rephrased(std::string message) const;

 private:
  Status() = default;
  Status(std::string message, CodeKind kind, unsigned long code)
      : failed_(true), message_(std::move(message)), kind_(kind), code_(code) {}
  bool failed_ = false;
  std::string message_;
  CodeKind kind_ = CodeKind::None;
  unsigned long code_ = 0;
};

// The system's text for an error code, without the trailing line break.
std::string systemMessage(DWORD code);

// "<what>: <system text>", naming the object of the failed call, with `code`
// as its Windows error: the code the call answered (the registry's, the
// security functions'), or one of ours. For a call that leaves its code as
// the thread's last error, lastErrorFailure reads it.
Status windowsFailure(std::string_view what, DWORD code);

// A piece of the text that names a failed call's object, which exists before
// the call's code is read: a literal, or text held elsewhere (a path, a
// name). Text built for the failure cannot be one: building it allocates, and
// an allocation may change the thread's last error before it is read.
class ExistingText {
 public:
  ExistingText(const char* text) : text_(text) {}
  ExistingText(std::string_view text) : text_(text) {}
  ExistingText(const std::string& text) : text_(text) {}
  ExistingText(std::string&&) = delete;  // built for the call: too late
  std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

// The Windows call that failed just now, by the thread's last error:
// "<what>: <system text>", the pieces of `what` joined. The code is read
// first thing, before anything here can change it; the text is built after.
// Call it straight after the failed call, with nothing in between that may
// fail or allocate.
Status lastErrorFailure(std::initializer_list<ExistingText> what);

// The pieces as one text, for a failure's own reader of the last error.
std::string joinText(std::initializer_list<ExistingText> pieces);

// Says, where it is called, that the step's failure is ignored on purpose:
// the step is best effort, and what follows does not depend on it.
inline void bestEffort(const Status&) {}

// "<what>: <system text>", with `result` as its HRESULT.
Status hresultFailure(std::string_view what, HRESULT result);

// The message with its code, for a reader who needs both: "…: Zugriff
// verweigert [Windows error 5]", "… [HRESULT 0x80004005]".
std::string describe(const Status& status);

}  // namespace vx
