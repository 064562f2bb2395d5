#include <algorithm>
#include <exception>
#include <thread>

#include "common/command_line.h"
#include "common/handles.h"
#include "common/process.h"
#include "common/process_job.h"
#include "common/program_search.h"
#include "common/text.h"

namespace vx {

namespace {

// The list of handles a child may inherit. Inheritable handles are visible to
// every CreateProcess call with inheritance on; naming them explicitly keeps
// a pipe made by another thread out of this child.
class InheritList {
 public:
  explicit InheritList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    // The system rejects a list that names one handle twice.
    std::sort(handles_.begin(), handles_.end());
    handles_.erase(std::unique(handles_.begin(), handles_.end()), handles_.end());
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size))
      return;
    list_ = list;
    ok_ = UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                    handles_.size() * sizeof(HANDLE), nullptr, nullptr);
  }
  InheritList(const InheritList&) = delete;
  InheritList& operator=(const InheritList&) = delete;
  ~InheritList() {
    if (list_)
      DeleteProcThreadAttributeList(list_);
  }
  bool ok() const { return ok_; }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;  // must outlive the attribute list that points at it
  std::vector<unsigned char> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool ok_ = false;
};

FileHandle openNullDevice() {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  return FileHandle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                                nullptr));
}

// The read end stays ours alone; only the write end can be inherited.
bool makeOutputPipe(Handle& readEnd, Handle& writeEnd) {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0))
    return false;
  readEnd.reset(read);
  writeEnd.reset(write);
  return SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
}

// Reads until the child and every copy of the write end are gone.
std::string readToEnd(HANDLE pipe) {
  std::string output;
  char chunk[4096];
  DWORD n = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) && n > 0)
    output.append(chunk, n);
  return output;
}

// Standard output is read while the child runs, so that a child writing more
// than the pipe holds is never held up, and a time limit counts all along.
class OutputReader {
 public:
  explicit OutputReader(HANDLE pipe)
      : thread_([this, pipe] {
          try {
            output_ = readToEnd(pipe);
          } catch (...) {
            failure_ = std::current_exception();
          }
        }) {}
  OutputReader(const OutputReader&) = delete;
  OutputReader& operator=(const OutputReader&) = delete;
  ~OutputReader() {
    if (thread_.joinable())
      thread_.join();
  }
  // Everything written, once the child and every copy of the write end are gone.
  std::string take() {
    thread_.join();
    if (failure_)
      std::rethrow_exception(failure_);
    return std::move(output_);
  }

 private:
  std::string output_;
  std::exception_ptr failure_;
  std::thread thread_;  // last, so that it starts after what it writes exists
};

// The exit code of every process in a run's job that had to be ended.
constexpr UINT kEndedExitCode = ERROR_TIMEOUT;
// How long an ended program may take to go.
constexpr DWORD kEndingWaitMs = 4000;

DWORD waitMs(std::chrono::milliseconds duration) {
  return static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(
      duration.count(), 0, static_cast<std::chrono::milliseconds::rep>(INFINITE - 1)));
}

RunResult failed(Status status) {
  RunResult result;
  result.status = std::move(status);
  return result;
}

RunResult awaitExit(HANDLE process, const std::string& path) {
  RunResult result;
  WaitForSingleObject(process, INFINITE);
  if (!GetExitCodeProcess(process, &result.exitCode)) {
    DWORD error = GetLastError();
    result.status = windowsFailure("reading the exit status of " + path, error);
  }
  return result;
}

// Waits up to the run's limit; past it, ends the run's job.
RunResult awaitExitWithin(HANDLE process, const std::string& path, std::chrono::milliseconds limit,
                          ProcessJob& job) {
  if (WaitForSingleObject(process, waitMs(limit)) != WAIT_TIMEOUT)
    return awaitExit(process, path);
  job.terminate(process, kEndedExitCode);
  WaitForSingleObject(process, kEndingWaitMs);
  return failed(Status::failure(path + " was still running after " + std::to_string(limit.count()) +
                                " ms and was ended"));
}

// Started suspended, so that it is in the job before it can start anything.
Status resumeInJob(HANDLE process, HANDLE thread, ProcessJob& job, const std::string& path) {
  job.adopt(process);
  if (ResumeThread(thread) == static_cast<DWORD>(-1)) {
    DWORD error = GetLastError();
    TerminateProcess(process, kEndedExitCode);
    return windowsFailure("starting " + path, error);
  }
  return Status::success();
}

// Standard input and error on the null device, standard output on `output`;
// no window, no console, and no handle inherited but these. The child runs
// in the job from its first instruction.
Status startHidden(const std::string& path, const HiddenRun& run, HANDLE nullDevice, HANDLE output,
                   ProcessJob& job, Handle& process) {
  InheritList inherit({nullDevice, output});
  if (!inherit.ok()) {
    DWORD error = GetLastError();
    return windowsFailure("preparing the handles for " + run.program, error);
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdInput = nullDevice;
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = nullDevice;
  startup.lpAttributeList = inherit.get();

  std::wstring application = toWide(path);
  std::wstring line = toWide(commandLine(run.program, run.arguments));
  std::optional<std::wstring> environment =
      environmentBlock(mergeEnvironment(currentEnvironment(), run.variables));
  if (!environment)
    return Status::failure("starting " + path + ": a variable's name or value holds a NUL");
  PROCESS_INFORMATION started{};
  DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT |
                CREATE_SUSPENDED;
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                      environment->data(), nullptr, &startup.StartupInfo, &started)) {
    DWORD error = GetLastError();
    return windowsFailure("starting " + path, error);
  }
  process.reset(started.hProcess);
  Handle thread(started.hThread);
  return resumeInJob(process.get(), thread.get(), job, path);
}

}  // namespace

RunResult runHidden(const HiddenRun& run) {
  std::string path = findOnPath(run.program, environmentVariable("PATH"));
  if (path.empty())
    return failed(Status::failure(run.program + " not found along PATH"));

  FileHandle nullDevice = openNullDevice();
  if (!nullDevice) {
    DWORD error = GetLastError();
    return failed(windowsFailure("opening the null device", error));
  }
  Handle outputRead;
  Handle outputWrite;
  if (run.captureOutput && !makeOutputPipe(outputRead, outputWrite)) {
    DWORD error = GetLastError();
    return failed(windowsFailure("creating the output pipe for " + run.program, error));
  }

  // Also without a time limit: a picker still open when we end goes with us.
  ProcessJob job;
  Handle process;
  HANDLE output = run.captureOutput ? outputWrite.get() : nullDevice.get();
  Status started = startHidden(path, run, nullDevice.get(), output, job, process);
  if (!started.ok())
    return failed(std::move(started));
  // Our copy of the write end would keep the pipe open after the child ends.
  outputWrite.reset();

  std::optional<OutputReader> reader;
  if (run.captureOutput)
    reader.emplace(outputRead.get());
  RunResult result = run.timeLimit ? awaitExitWithin(process.get(), path, *run.timeLimit, job)
                                   : awaitExit(process.get(), path);
  if (reader)
    result.output = reader->take();
  return result;
}

StartedProgram startProgram(const std::string& path, const std::vector<std::string>& arguments,
                            const std::string& workingFolder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  std::wstring application = toWide(path);
  std::wstring line = toWide(commandLine(path, arguments));
  std::wstring folder = toWide(workingFolder);
  PROCESS_INFORMATION started{};
  StartedProgram program;
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
    DWORD error = GetLastError();
    program.status = windowsFailure("starting " + path, error);
    return program;
  }
  program.process.reset(started.hProcess);
  Handle thread(started.hThread);
  return program;
}

Status startDetached(const std::string& path, const std::vector<std::string>& arguments,
                     const std::string& workingFolder) {
  return startProgram(path, arguments, workingFolder).status;
}

RunResult waitForExit(const StartedProgram& program, const std::string& path) {
  if (!program.status.ok())
    return failed(program.status);
  return awaitExit(program.process.get(), path);
}

}  // namespace vx
