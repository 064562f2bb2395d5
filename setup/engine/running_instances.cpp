#include <windows.h>

#include <cstring>
#include <tlhelp32.h>

#include "common/handles.h"
#include "common/path.h"
#include "common/product.h"
#include "common/system_library.h"
#include "common/text.h"
#include "engine/running_instances.h"

namespace vx {

namespace {

constexpr ULONG kProcessCommandLineInformation = 60;
constexpr size_t kQueryBufferSize = 65536;
constexpr size_t kUnicodeStringBufferOffset = 8;  // after Length, MaximumLength and padding
constexpr DWORD kTerminateWaitMs = 4000;

// Reading the command line and the image name, terminating, and waiting.
constexpr DWORD kCandidateRights =
    PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE;

using NtQueryInformationProcessFn = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

std::string commandLineOf(HANDLE process) {
  static const auto query =
      systemFunction<NtQueryInformationProcessFn>(L"ntdll.dll", "NtQueryInformationProcess");
  if (!query)
    return {};
  std::vector<std::byte> buffer(kQueryBufferSize);
  ULONG length = 0;
  if (query(process, kProcessCommandLineInformation, buffer.data(),
            static_cast<ULONG>(buffer.size()), &length) != 0) {
    return {};
  }
  return commandLineFromQueryBuffer(buffer);
}

class SystemProcess final : public OpenedProcess {
 public:
  explicit SystemProcess(Handle process) : process_(std::move(process)) {}

  bool running() override { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

  std::string imageName() override {
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process_.get(), 0, path.data(), &size))
      return {};
    path.resize(size);
    return lastElement(toUtf8(path));
  }

  std::string commandLine() override { return commandLineOf(process_.get()); }

  void terminate() override {
    TerminateProcess(process_.get(), 0);
    WaitForSingleObject(process_.get(), kTerminateWaitMs);
  }

 private:
  Handle process_;
};

}  // namespace

bool isApplicationImageName(std::string_view exeFile) {
  return equalsIgnoringCase(exeFile, kExeName) || equalsIgnoringCase(exeFile, kFormerExeName);
}

bool isSpared(std::string_view commandLine) {
  return commandLine.find("--mutex-keeper") != std::string_view::npos;
}

std::string commandLineFromQueryBuffer(std::span<const std::byte> buffer) {
  const std::byte* text = nullptr;
  if (buffer.size() < kUnicodeStringBufferOffset + sizeof text)
    return {};
  std::memcpy(&text, buffer.data() + kUnicodeStringBufferOffset, sizeof text);
  const std::byte* begin = buffer.data();
  const std::byte* end = begin + buffer.size();
  if (text == nullptr || text < begin || text >= end)
    return {};

  std::wstring line;
  for (const std::byte* p = text; end - p >= static_cast<std::ptrdiff_t>(sizeof(wchar_t));
       p += sizeof(wchar_t)) {
    wchar_t unit;
    std::memcpy(&unit, p, sizeof unit);
    if (unit == L'\0')
      break;
    line += unit;
  }
  return toUtf8(line);
}

std::vector<ProcessId> celdrikRunning() {
  std::vector<ProcessId> ids;
  FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot)
    return ids;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    std::wstring_view name(entry.szExeFile, wcsnlen(entry.szExeFile, MAX_PATH));
    if (isApplicationImageName(toUtf8(name)))
      ids.push_back(entry.th32ProcessID);
  }
  return ids;
}

std::string cmdlineOf(ProcessId id) {
  Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process)
    return {};
  return commandLineOf(process.get());
}

void closeCopies(std::span<const ProcessId> ids, ProcessId self, const ProcessOpener& open) {
  for (ProcessId id : ids) {
    // A setup program saved under the application's own name must not end
    // itself half-way through the installation it is running.
    if (id == self)
      continue;
    std::unique_ptr<OpenedProcess> process = open(id);
    if (!process || !process->running() || !isApplicationImageName(process->imageName()) ||
        isSpared(process->commandLine())) {
      continue;
    }
    process->terminate();
  }
}

void closeRunning() {
  closeCopies(celdrikRunning(), GetCurrentProcessId(), [](ProcessId id) {
    std::unique_ptr<OpenedProcess> process;
    Handle handle(OpenProcess(kCandidateRights, FALSE, id));
    if (handle)
      process = std::make_unique<SystemProcess>(std::move(handle));
    return process;
  });
}

}  // namespace vx
