#pragma once
// setupUninstall: hands the removal over to the application's own
// uninstaller and ends the setup program's loop.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "calls/bound_calls.h"
#include "common/status.h"

namespace vx {

// The program setupUninstall starts, in `folder` (the recorded install
// location, or the default folder when none is recorded): VANTORIX.exe, else
// CELDRIK.exe, whichever `exists`. Nothing when neither exists, and nothing
// when the folder is not absolute: a program found through a relative path
// (the current folder) is never started.
std::optional<std::string> uninstallCandidate(
    std::string_view folder, const std::function<bool(const std::string&)>& exists);

// Starts the installed application (found by uninstallCandidate) with
// "--uninstall", in our own working folder, without waiting, then ends the
// loop. Fails with kProgramNotFound's text when there is nothing to
// start, or with the process starter's message; the window then stays.
Status setupUninstall(CallWindow& window);

}  // namespace vx
