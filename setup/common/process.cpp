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
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      made_ = lastErrorFailure({"preparing the list of inherited handles"});
      return;
    }
    list_ = list;
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr))
      made_ = lastErrorFailure({"naming the inherited handles"});
  }
  InheritList(const InheritList&) = delete;
  InheritList& operator=(const InheritList&) = delete;
  ~InheritList() {
    if (list_)
      DeleteProcThreadAttributeList(list_);
  }
  const Status& made() const { return made_; }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;  // must outlive the attribute list that points at it
  std::vector<unsigned char> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  Status made_ = Status::success();
};

Result<FileHandle> openNullDevice() {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  FileHandle device(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                                nullptr));
  if (!device)
    return lastErrorFailure({"opening the null device"});
  return device;
}

struct OutputPipe {
  Handle readEnd;
  Handle writeEnd;
};

// The read end stays ours alone; only the write end can be inherited.
Result<OutputPipe> makeOutputPipe(const std::string& program) {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0))
    return lastErrorFailure({"creating the output pipe for ", program});
  OutputPipe pipe{Handle(read), Handle(write)};
  if (!SetHandleInformation(pipe.readEnd.get(), HANDLE_FLAG_INHERIT, 0))
    return lastErrorFailure({"keeping the output pipe of ", program, " to ourselves"});
  return pipe;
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

Result<DWORD> exitCodeOf(HANDLE process, const std::string& path) {
  WaitForSingleObject(process, INFINITE);
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process, &exitCode))
    return lastErrorFailure({"reading the exit status of ", path});
  return exitCode;
}

Result<ProgramEnd> awaitExit(HANDLE process, const std::string& path) {
  Result<DWORD> ended = exitCodeOf(process, path);
  if (!ended.ok())
    return ended.failure();
  return ProgramEnd{ended.value(), {}};
}

// Waits up to the run's limit; past it, ends the run's job.
Result<ProgramEnd> awaitExitWithin(HANDLE process, const std::string& path,
                                   std::chrono::milliseconds limit, ProcessJob& job) {
  if (WaitForSingleObject(process, waitMs(limit)) != WAIT_TIMEOUT)
    return awaitExit(process, path);
  job.terminate(process, kEndedExitCode);
  WaitForSingleObject(process, kEndingWaitMs);
  return Status::failure(path + " was still running after " + std::to_string(limit.count()) +
                         " ms and was ended");
}

// Started suspended, so that it is in the job before it can start anything.
Status resumeInJob(HANDLE process, HANDLE thread, ProcessJob& job, const std::string& path) {
  job.adopt(process);
  if (ResumeThread(thread) == static_cast<DWORD>(-1)) {
    Status notResumed = lastErrorFailure({"starting ", path});
    TerminateProcess(process, kEndedExitCode);
    return notResumed;
  }
  return Status::success();
}

// Standard input and error on the null device, standard output on `output`;
// no window, no console, and no handle inherited but these. The child runs
// in the job from its first instruction.
Status startHidden(const std::string& path, const HiddenRun& run, HANDLE nullDevice, HANDLE output,
                   ProcessJob& job, Handle& process) {
  InheritList inherit({nullDevice, output});
  if (!inherit.made().ok())
    return inherit.made().within("starting " + path);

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
                      environment->data(), nullptr, &startup.StartupInfo, &started))
    return lastErrorFailure({"starting ", path});
  process.reset(started.hProcess);
  Handle thread(started.hThread);
  return resumeInJob(process.get(), thread.get(), job, path);
}

}  // namespace

Result<ProgramEnd> runHidden(const HiddenRun& run) {
  std::string path = findOnPath(run.program, environmentVariable("PATH"));
  if (path.empty())
    return Status::failure(run.program + " not found along PATH");

  Result<FileHandle> nullDevice = openNullDevice();
  if (!nullDevice.ok())
    return nullDevice.failure();
  Handle outputRead;
  Handle outputWrite;
  if (run.captureOutput) {
    Result<OutputPipe> pipe = makeOutputPipe(run.program);
    if (!pipe.ok())
      return pipe.failure();
    outputRead = std::move(pipe->readEnd);
    outputWrite = std::move(pipe->writeEnd);
  }

  // Also without a time limit: a picker still open when we end goes with us.
  ProcessJob job;
  Handle process;
  HANDLE output = run.captureOutput ? outputWrite.get() : nullDevice->get();
  Status started = startHidden(path, run, nullDevice->get(), output, job, process);
  if (!started.ok())
    return started;
  // Our copy of the write end would keep the pipe open after the child ends.
  outputWrite.reset();

  std::optional<OutputReader> reader;
  if (run.captureOutput)
    reader.emplace(outputRead.get());
  Result<ProgramEnd> ended = run.timeLimit
                                 ? awaitExitWithin(process.get(), path, *run.timeLimit, job)
                                 : awaitExit(process.get(), path);
  // Read to its end either way: the reader's thread ends with the pipe.
  std::string captured = reader ? reader->take() : std::string();
  if (ended.ok())
    ended->output = std::move(captured);
  return ended;
}

Result<Handle> startProgram(const std::string& path, const std::vector<std::string>& arguments,
                            const std::string& workingFolder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  std::wstring application = toWide(path);
  std::wstring line = toWide(commandLine(path, arguments));
  std::wstring folder = toWide(workingFolder);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &started))
    return lastErrorFailure({"starting ", path});
  Handle thread(started.hThread);
  return Handle(started.hProcess);
}

Status startDetached(const std::string& path, const std::vector<std::string>& arguments,
                     const std::string& workingFolder) {
  return startProgram(path, arguments, workingFolder).status();
}

Result<DWORD> waitForExit(HANDLE process, const std::string& path) {
  return exitCodeOf(process, path);
}

}  // namespace vx
