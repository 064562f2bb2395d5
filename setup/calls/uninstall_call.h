#pragma once
// setupUninstall: hands the removal over to the application's own
// uninstaller and ends the setup program's loop.
#include "calls/bound_calls.h"
#include "common/status.h"

namespace vx {

// Starts the installed application (found by uninstallCandidate) with
// "--uninstall", in our own working folder, without waiting, then ends the
// loop. Fails with kProgramNotFound's text when there is nothing to
// start, or with the process starter's message; the window then stays.
Status setupUninstall(CallWindow& window);

}  // namespace vx
