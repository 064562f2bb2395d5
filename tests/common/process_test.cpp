// Starting real child processes: our stand-in powershell.exe records how it
// was started.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <doctest/doctest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/handles.h"
#include "common/process.h"
#include "common/text.h"
#include "support/fakes/powershell.h"
#include "support/fakes/powershell_record.h"
#include "support/fixtures/scoped_environment.h"
#include "support/fixtures/temp_dir.h"

using namespace vx;
namespace fake = vx::test::fake_ps;
using vx::test::ScopedVariable;
using vx::test::TempDir;

namespace {

// Arguments the stand-in accepts as its folder-picker run; it looks only for
// the dialog's name in the script.
const std::vector<std::string> kPickerArguments = {"-NoProfile", "-STA",     "-ExecutionPolicy",
                                                   "Bypass",     "-Command", "FolderBrowserDialog"};

struct Fixture {
  TempDir temp;
  std::string log = temp / "record.json";
  ScopedVariable path{"PATH", fake::folder()};
  ScopedVariable logVariable{fake::kLog, log};

  fake::Record record() const {
    auto r = fake::readRecord(log);
    REQUIRE(r.has_value());
    return *r;
  }
};

std::string currentFolder() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, buffer);
  return toUtf8({buffer, n});
}

HiddenRun picker(std::vector<Variable> variables, bool capture = true) {
  return {"powershell.exe", kPickerArguments, std::move(variables), capture, std::nullopt};
}

}  // namespace

TEST_CASE_FIXTURE(Fixture, "runHidden starts hidden, in our folder, with the null device") {
  for (bool capture : {false, true}) {
    INFO(capture);
    Result<ProgramEnd> run = runHidden(picker({}, capture));
    REQUIRE(run.ok());
    CHECK(run->exitCode == 0);
    fake::Record r = record();
    CHECK((r.startupFlags & STARTF_USESHOWWINDOW) != 0);
    CHECK(r.showWindow == SW_HIDE);
    CHECK(r.stdinType == FILE_TYPE_CHAR);
    CHECK(r.stderrType == FILE_TYPE_CHAR);
    CHECK(r.stdoutType == (capture ? FILE_TYPE_PIPE : FILE_TYPE_CHAR));
    CHECK(equalsIgnoringCase(r.workingFolder, currentFolder()));
  }
}

TEST_CASE_FIXTURE(Fixture, "runHidden does not let the child share our console") {
  // Under the test runner this process has no console a child could share:
  // make one, and prove with a plain start (the control) that it is shared.
  const std::string title = "vx parent console";
  FreeConsole();
  REQUIRE(AllocConsole());
  REQUIRE(SetConsoleTitleW(toWide(title).c_str()));
  std::wstring application = toWide(fake::folder() + "\\powershell.exe");
  std::wstring line = L"powershell.exe -Control";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  REQUIRE(CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &started));
  Handle process(started.hProcess);
  Handle thread(started.hThread);
  WaitForSingleObject(process.get(), INFINITE);
  REQUIRE(record().consoleTitle == title);

  Result<ProgramEnd> run = runHidden(picker({}));
  REQUIRE(run.ok());
  CHECK(record().consoleTitle != title);
}

TEST_CASE_FIXTURE(Fixture, "the command line names the program while the found file runs") {
  Result<ProgramEnd> run = runHidden(picker({}));
  REQUIRE(run.ok());
  fake::Record r = record();
  CHECK(r.commandLine.starts_with("powershell.exe "));
  CHECK(r.arguments.front() == "powershell.exe");
  CHECK(equalsIgnoringCase(r.modulePath, fake::folder() + "\\powershell.exe"));
}

TEST_CASE_FIXTURE(Fixture, "arguments arrive one for one through a real start") {
  std::vector<std::string> arguments = {
      "",           "two words", "say \"hi\"",    "C:\\Program Files\\", "trail\\\\",
      "a\\\\\"b c", "\\",        "it's $x Grüße", "tab\there",           "-Command"};
  Result<ProgramEnd> run = runHidden({"powershell.exe", arguments, {}, false, std::nullopt});
  REQUIRE(run.ok());
  CHECK(run->exitCode == fake::kUnexpectedArguments);  // a list it does not know
  std::vector<std::string> expected = {"powershell.exe"};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  CHECK(record().arguments == expected);
}

TEST_CASE_FIXTURE(Fixture, "the child gets our whole environment with ours replacing same names") {
  ScopedVariable stale("vx_process_probe", "stale");
  ScopedVariable kept("VX_PROCESS_KEPT", "Grüße $x");
  std::vector<std::string> parent = currentEnvironment();
  Result<ProgramEnd> run =
      runHidden(picker({{"VX_PROCESS_PROBE", "fresh ü"}, {"VX_PROCESS_NEW", ""}}));
  REQUIRE(run.ok());
  fake::Record r = record();
  for (const std::string& entry : parent) {
    if (entry.starts_with("vx_process_probe="))
      continue;
    INFO(entry);
    CHECK(std::count(r.environment.begin(), r.environment.end(), entry) == 1);
  }
  CHECK(r.entriesNamed("VX_PROCESS_PROBE") == std::vector<std::string>{"VX_PROCESS_PROBE=fresh ü"});
  CHECK(r.entriesNamed("VX_PROCESS_NEW") == std::vector<std::string>{"VX_PROCESS_NEW="});
}

TEST_CASE_FIXTURE(Fixture, "a variable holding NUL fails the start and nothing runs") {
  using namespace std::string_literals;
  for (Variable variable : {Variable{"CK_START", "C:\\x\0PSModulePath=C:\\evil"s},
                            Variable{"CK_START\0PSModulePath"s, "C:\\evil"}}) {
    INFO(variable.name, "=", variable.value);
    Result<ProgramEnd> run = runHidden(picker({variable}));
    CHECK_FALSE(run.ok());
    CHECK_FALSE(fake::readRecord(log).has_value());
  }
}

TEST_CASE_FIXTURE(Fixture, "exit status passes through") {
  for (DWORD status : {0u, 1u, 3u, 255u, 70000u}) {
    INFO(status);
    Result<ProgramEnd> run = runHidden(picker({{fake::kExit, std::to_string(status)}}));
    REQUIRE(run.ok());
    CHECK(run->exitCode == status);
  }
}

TEST_CASE_FIXTURE(Fixture, "a run within its time limit ends as it would without one") {
  HiddenRun run = picker({{fake::kPick, "D:\\Grüße"}, {fake::kPad, "300000"}, {fake::kExit, "3"}});
  run.timeLimit = std::chrono::seconds(60);
  Result<ProgramEnd> result = runHidden(run);
  REQUIRE(result.ok());
  CHECK(result->exitCode == 3);
  CHECK(result->output == "\xEF\xBB\xBF" + std::string(300000, ' ') + "D:\\Grüße\r\n");
}

TEST_CASE_FIXTURE(Fixture, "a run past its time limit is ended together with what it started") {
  // Long enough for the stand-in to start its child and say so before the
  // limit, however slowly Wine starts programs.
  constexpr auto kLimit = std::chrono::seconds(10);
  for (bool capture : {false, true}) {
    INFO(capture);
    std::string eventName =
        "vx-hung-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(capture);
    Handle recorded(CreateEventW(nullptr, TRUE, FALSE, toWide(eventName).c_str()));
    REQUIRE(recorded);
    HiddenRun run = picker({{fake::kHang, "600000"}, {fake::kDoneEvent, eventName}}, capture);
    run.timeLimit = kLimit;

    std::optional<Result<ProgramEnd>> result;
    std::jthread running([&] { result.emplace(runHidden(run)); });
    // Held while they hang, so that neither id can pass to another program.
    REQUIRE(WaitForSingleObject(recorded.get(), 60000) == WAIT_OBJECT_0);
    fake::Record r = record();
    Handle hung(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, r.processId));
    Handle child(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, r.childId));
    REQUIRE(hung);
    REQUIRE(child);
    running.join();

    REQUIRE(result);
    CHECK_FALSE(result->ok());
    CHECK(
        result->status().message().ends_with("powershell.exe was still running after 10000 ms and "
                                             "was ended"));
    for (HANDLE process : {hung.get(), child.get()}) {
      REQUIRE(WaitForSingleObject(process, 10000) == WAIT_OBJECT_0);
      DWORD code = 0;
      CHECK(GetExitCodeProcess(process, &code));
      CHECK(code == ERROR_TIMEOUT);  // ended by the run, not by itself
    }
  }
}

TEST_CASE_FIXTURE(Fixture, "output larger than a pipe's buffer is read in full") {
  Result<ProgramEnd> run = runHidden(picker({{fake::kPick, "D:\\Grüße"}, {fake::kPad, "300000"}}));
  REQUIRE(run.ok());
  CHECK(run->output == "\xEF\xBB\xBF" + std::string(300000, ' ') + "D:\\Grüße\r\n");
}

TEST_CASE_FIXTURE(Fixture, "concurrent runs each read their own output") {
  constexpr int kThreads = 4;
  std::vector<std::string> outputs(kThreads);
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&outputs, i] {
        // No record: the runs would overwrite each other's.
        Result<ProgramEnd> run = runHidden({"powershell.exe",
                                            kPickerArguments,
                                            {{fake::kLog, ""},
                                             {fake::kPick, "C:\\run " + std::to_string(i)},
                                             {fake::kPad, "70000"}},
                                            true,
                                            std::nullopt});
        outputs[i] = run.ok() ? run->output : run.failure().message();
      });
    }
  }
  for (int i = 0; i < kThreads; ++i) {
    INFO(i);
    CHECK(outputs[i] ==
          "\xEF\xBB\xBF" + std::string(70000, ' ') + "C:\\run " + std::to_string(i) + "\r\n");
  }
}

namespace {

// An inheritable event, standing for a handle that another part of the
// program made inheritable for a child of its own.
struct InheritableEvent {
  Handle event = [] {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    return Handle(CreateEventW(&inheritable, TRUE, FALSE, nullptr));
  }();
  std::string value() const { return std::to_string(reinterpret_cast<uintptr_t>(event.get())); }
  bool signalled() const { return WaitForSingleObject(event.get(), 0) == WAIT_OBJECT_0; }
};

}  // namespace

TEST_CASE_FIXTURE(Fixture, "the stand-in reaches a handle that a plain inheriting start leaks") {
  // Proves the probe: without a handle list, an inheritable handle does reach the child.
  InheritableEvent probe;
  REQUIRE(probe.event);
  ScopedVariable value(fake::kProbeHandle, probe.value());
  std::wstring application = toWide(fake::folder() + "\\powershell.exe");
  std::wstring line = L"powershell.exe -Probe";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  REQUIRE(CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                         nullptr, nullptr, &startup, &started));
  Handle process(started.hProcess);
  Handle thread(started.hThread);
  WaitForSingleObject(process.get(), INFINITE);
  CHECK(probe.signalled());
}

TEST_CASE_FIXTURE(Fixture, "runHidden lets the child inherit nothing but its standard handles") {
  InheritableEvent probe;
  REQUIRE(probe.event);
  for (bool capture : {false, true}) {
    INFO(capture);
    Result<ProgramEnd> run = runHidden(picker({{fake::kProbeHandle, probe.value()}}, capture));
    REQUIRE(run.ok());
    CHECK_FALSE(probe.signalled());
  }
}

TEST_CASE("runHidden fails when the program is not along PATH") {
  TempDir empty;
  ScopedVariable path("PATH", empty.path() + ";.;");
  Result<ProgramEnd> run = runHidden(picker({}));
  CHECK_FALSE(run.ok());
  CHECK(run.status().message() == "powershell.exe not found along PATH");
}

TEST_CASE("startDetached starts the program in the given folder and returns") {
  TempDir temp;
  std::string folder = temp / "Programme ü $x";
  vx::test::makeDirectory(folder);
  // A program path with spaces, so that the program name needs its quotation marks.
  std::string program = folder + "\\VANTORIX.exe";
  REQUIRE(CopyFileW(toWide(fake::folder() + "\\powershell.exe").c_str(), toWide(program).c_str(),
                    FALSE));
  std::string eventName = "vx-detached-" + std::to_string(GetCurrentProcessId());
  Handle done(CreateEventW(nullptr, TRUE, FALSE, toWide(eventName).c_str()));
  REQUIRE(done);
  ScopedVariable log(fake::kLog, temp / "record.json");
  ScopedVariable signal(fake::kDoneEvent, eventName);

  Status started = startDetached(program, {"--uninstall", "a b"}, folder);
  REQUIRE(started.ok());
  // The program says when it has written its record; a start that did not
  // happen fails above.
  REQUIRE(WaitForSingleObject(done.get(), INFINITE) == WAIT_OBJECT_0);
  auto r = fake::readRecord(temp / "record.json");
  REQUIRE(r.has_value());
  CHECK(r->arguments == std::vector<std::string>{program, "--uninstall", "a b"});
  CHECK(equalsIgnoringCase(r->workingFolder, folder));
  CHECK(equalsIgnoringCase(r->modulePath, program));
}

TEST_CASE("startDetached reports a program that cannot be started") {
  TempDir temp;
  std::string missing = temp / "VANTORIX.exe";
  Status started = startDetached(missing, {}, temp.path());
  CHECK_FALSE(started.ok());
  CHECK(started.message().find(missing) != std::string::npos);
}
