#pragma once
// A program a test starts and that is terminated, at the latest, when the
// owner goes out of scope.
#include <windows.h>

#include <optional>
#include <string>

#include "common/handles.h"

namespace vx::test {

class RunningProgram {
 public:
  // Starts `path` with the raw `arguments` text (appended after the quoted path).
  RunningProgram(const std::string& path, const std::string& arguments = {});
  RunningProgram(RunningProgram&&) = default;
  RunningProgram& operator=(RunningProgram&&) = default;
  ~RunningProgram();

  DWORD id() const { return id_; }
  bool running() const;
  // Waits up to `ms`; the exit code, or STILL_ACTIVE when it did not end.
  DWORD wait(DWORD ms) const;
  // Ends it at once, as a crash or a power cut would, and waits until it is gone.
  void kill();

 private:
  Handle process_;
  DWORD id_ = 0;
};

// The staged test build of the setup program on a silent run. With a stage
// (its progress in percent) it stops there once it has written the file
// `note`, and holds what a run holds at that point until it is killed.
RunningProgram startStagedSilentRun(std::optional<int> stopAt = std::nullopt,
                                    const std::string& note = {});

// Waits for `path` to appear while `program` runs; false if it never does.
bool appearsWhileRunning(const std::string& path, const RunningProgram& program);

// Runs a program to its end and gives its exit code.
DWORD runToEnd(const std::string& path, const std::string& arguments = {}, DWORD ms = 60000);

// Copies the application image built for tests (the stand-in) under `name`.
std::string copyStandIn(const std::string& folder, const std::string& name);

}  // namespace vx::test
