#pragma once
// Starting the programs the setup program needs: hidden helpers whose exit it
// waits for, and programs it leaves running.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/child_environment.h"
#include "common/handles.h"
#include "common/result.h"
#include "common/status.h"

namespace vx {

struct HiddenRun {
  std::string program;                 // a file name, found along PATH only
  std::vector<std::string> arguments;  // each reaches the child as one argument
  std::vector<Variable> variables;     // added to a copy of our environment
  bool captureOutput = false;          // read standard output in full; else the null device
  // Longer than this, the program and every process it started are ended,
  // and the run fails. None: the run waits for its end however long it takes
  // (while this process lives).
  std::optional<std::chrono::milliseconds> timeLimit;
};

// How a hidden run ended by itself.
struct ProgramEnd {
  DWORD exitCode = 0;
  std::string output;  // standard output as written, when captured
};

// Starts `run.program` with no window and no console, in our working folder,
// with standard input and standard error on the null device, and waits for
// it to exit. The command line begins with the program name as given; the
// path found along PATH is what runs. The child inherits only its own
// standard handles, never a handle that another thread is handing to its own
// child at the same time. The child and everything it starts run in a job of
// the run's own, so none of them outlives the run, nor this process when it
// ends first (a dialog still open goes with us). Fails when the program is
// not found along PATH, does not start, or is ended at its time limit.
Result<ProgramEnd> runHidden(const HiddenRun& run);

// Starts the program at `path` with `arguments`, in `workingFolder` (ours when
// empty), with our environment and no inherited handles, and returns without
// waiting for it.
Status startDetached(const std::string& path, const std::vector<std::string>& arguments,
                     const std::string& workingFolder);

// A program started as startDetached does, whose end the caller awaits: its
// process.
Result<Handle> startProgram(const std::string& path, const std::vector<std::string>& arguments,
                            const std::string& workingFolder = {});

// Waits for the program at `path`, started as `process`, to end, without a
// time limit; its exit code, or why its status cannot be read.
Result<DWORD> waitForExit(HANDLE process, const std::string& path);

}  // namespace vx
