#include <stdexcept>

#include "common/text.h"
#include "support/build_paths.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace vx::test {

RunningProgram::RunningProgram(const std::string& path, const std::string& arguments) {
  std::wstring line = L"\"" + toWide(path) + L"\"";
  if (!arguments.empty())
    line += L" " + toWide(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(toWide(path).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    throw std::runtime_error("cannot start " + path);
  }
  Handle thread(info.hThread);
  process_.reset(info.hProcess);
  id_ = info.dwProcessId;
  // Give the program time to come up, so it is seen in process snapshots.
  WaitForInputIdle(process_.get(), 2000);
}

RunningProgram::~RunningProgram() {
  if (process_ && running()) {
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
  }
}

bool RunningProgram::running() const {
  return wait(0) == STILL_ACTIVE;
}

DWORD RunningProgram::wait(DWORD ms) const {
  if (WaitForSingleObject(process_.get(), ms) != WAIT_OBJECT_0)
    return STILL_ACTIVE;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void RunningProgram::kill() {
  TerminateProcess(process_.get(), 1);
  WaitForSingleObject(process_.get(), 10000);
}

RunningProgram startStagedSilentRun(std::optional<int> stopAt, const std::string& note) {
  std::string arguments = "--silent";
  if (stopAt)
    arguments += " --stop-at=" + std::to_string(*stopAt) + " --stop-note=" + note;
  return RunningProgram(buildPath("test-programs/setup-staged/VANTORIX-Setup-staged.exe"),
                        arguments);
}

bool appearsWhileRunning(const std::string& path, const RunningProgram& program) {
  for (int i = 0; i < 1200; ++i) {
    if (exists(path))
      return true;
    if (!program.running())
      return false;
    Sleep(25);
  }
  return false;
}

DWORD runToEnd(const std::string& path, const std::string& arguments, DWORD ms) {
  RunningProgram program(path, arguments);
  DWORD code = program.wait(ms);
  if (code == STILL_ACTIVE)
    throw std::runtime_error(path + " did not end in time");
  return code;
}

std::string copyStandIn(const std::string& folder, const std::string& name) {
  std::string target = folder + "\\" + name;
  if (!CopyFileW(toWide(buildPath("setup/image/VANTORIX.exe")).c_str(), toWide(target).c_str(),
                 FALSE)) {
    throw std::runtime_error("cannot copy the stand-in to " + target);
  }
  return target;
}

}  // namespace vx::test
