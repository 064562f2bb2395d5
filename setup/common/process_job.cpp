#include "common/process_job.h"

namespace vx {

ProcessJob::ProcessJob() : job_(CreateJobObjectW(nullptr, nullptr)) {
  if (!job_)
    return;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits)) {
    job_.reset();
  }
}

bool ProcessJob::adopt(HANDLE process) {
  adopted_ = job_ && AssignProcessToJobObject(job_.get(), process);
  return adopted_;
}

void ProcessJob::terminate(HANDLE process, UINT exitCode) {
  if (!adopted_ || !TerminateJobObject(job_.get(), exitCode))
    TerminateProcess(process, exitCode);
}

}  // namespace vx
