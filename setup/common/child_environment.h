#pragma once
// The environment handed to a child process: ours, plus the operation's own
// variables.
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct Variable {
  std::string name;
  std::string value;
};

// Each entry is "NAME=value". The entries of `inherited` keep their order;
// each of `ours` is appended in the given order as "NAME=value", after
// dropping any earlier entry of the same name (letter case ignored, as
// Windows compares variable names).
std::vector<std::string> mergeEnvironment(std::vector<std::string> inherited,
                                          const std::vector<Variable>& ours);

// The entries as a CREATE_UNICODE_ENVIRONMENT block: each one NUL-terminated,
// the whole block ended by one more NUL. Nothing when an entry (a name or a
// value) holds a NUL itself: the child would read the rest as a variable of
// its own.
std::optional<std::wstring> environmentBlock(const std::vector<std::string>& entries);

// This process's environment as entries, in the system's order.
std::vector<std::string> currentEnvironment();

// The value of one variable of this process, or empty text when it is unset.
std::string environmentVariable(const std::string& name);

}  // namespace vx
