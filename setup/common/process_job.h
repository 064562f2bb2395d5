#pragma once
// A child and everything it starts, held together in a job object so that
// all of them can be ended at once. Whatever still runs in the job when its
// owner lets go of it is ended too, also when the owner itself dies.
#include <windows.h>

#include "common/handles.h"

namespace vx {

class ProcessJob {
 public:
  ProcessJob();  // holds no job when the system refuses one
  ProcessJob(const ProcessJob&) = delete;
  ProcessJob& operator=(const ProcessJob&) = delete;

  // Puts a process into the job before it runs (started suspended), so that
  // every process it starts is in the job too.
  bool adopt(HANDLE process);

  // Ends every process of the job with `exitCode`; without a job, `process`
  // alone.
  void terminate(HANDLE process, UINT exitCode);

 private:
  Handle job_;
  bool adopted_ = false;
};

}  // namespace vx
