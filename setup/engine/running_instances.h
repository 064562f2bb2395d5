#pragma once
// Finding and closing running copies of the application, under its current
// and its former file name, before its executable is replaced.
#include <cstddef>
#include <cstdint>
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
// nothing.
void closeRunning();

// The decisions above, apart from the system calls that feed them.
bool isApplicationImageName(std::string_view exeFile);
// A copy started with "--mutex-keeper" (exact, case-sensitive) is never closed.
bool isSpared(std::string_view commandLine);
// The command line from a ProcessCommandLineInformation answer: the
// UNICODE_STRING at the buffer's start points at NUL-terminated UTF-16 text
// inside the same buffer. Never reads outside the buffer.
std::string commandLineFromQueryBuffer(std::span<const std::byte> buffer);

}  // namespace vx
