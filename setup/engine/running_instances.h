#pragma once
// Finding and closing running copies of the application, under its current
// and its former file name, before its executable is replaced.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

using ProcessId = std::uint32_t;

// Ids of running processes named VANTORIX.exe or CELDRIK.exe (any letter
// case, whole name), in snapshot order; empty when no snapshot can be taken.
// Includes the calling process when its own name matches.
std::vector<ProcessId> celdrikRunning();

// The command line of another process; empty text on any failure.
std::string cmdlineOf(ProcessId id);

// Terminates every listed copy except those to spare and the calling process
// itself, one after the other, waiting up to four seconds for each. Reports
// nothing. A listed id may belong to another program by the time it is
// reached; such a process is never terminated.
void closeRunning();

// One process, opened once by its id. Its identity is checked and it is
// terminated through that one handle: while the handle is held, its id cannot
// pass to another program.
class OpenedProcess {
 public:
  virtual ~OpenedProcess() = default;
  virtual bool running() = 0;
  virtual std::string imageName() = 0;    // file name only; empty when unreadable
  virtual std::string commandLine() = 0;  // empty when unreadable
  // Terminates it with exit code 0 and waits up to four seconds for its end.
  virtual void terminate() = 0;
};

// Opens a process with the rights for everything above; null when it cannot
// be opened (it has ended, or access is refused).
using ProcessOpener = std::function<std::unique_ptr<OpenedProcess>(ProcessId)>;

// closeRunning over listed ids: opens each id (never `self`) once and
// terminates what is still running under an application image name, unless
// its command line marks it as one to spare.
void closeCopies(std::span<const ProcessId> ids, ProcessId self, const ProcessOpener& open);

// The decisions above, apart from the system calls that feed them.
bool isApplicationImageName(std::string_view exeFile);
// A copy started with "--mutex-keeper" (exact, case-sensitive) is never closed.
bool isSpared(std::string_view commandLine);
// The command line from a ProcessCommandLineInformation answer: the
// UNICODE_STRING at the buffer's start points at NUL-terminated UTF-16 text
// inside the same buffer. Never reads outside the buffer.
std::string commandLineFromQueryBuffer(std::span<const std::byte> buffer);

}  // namespace vx
