#pragma once
// The user's temporary folder, where setup keeps what must not outlive a run:
// the browser control's profile and the downloaded runtime bootstrapper.
#include <string>

namespace vx {

// The folder the system reports as temporary (GetTempPath2W where the system
// has it, else GetTempPathW), as the system gives it, with its trailing
// backslash; empty when the system cannot say.
std::string temporaryFolder();

}  // namespace vx
