#pragma once
// The names this process goes by for settings that address programs one by
// one, such as an administrator's browser-runtime policies.
#include <string>

namespace vx {

// The application user model ID the process set for itself; empty when it
// set none (Windows then derives one that it does not hand out).
std::string explicitAppUserModelId();

// The file name of the running executable, as the user saved it
// ("VANTORIX-Setup.exe", or "VANTORIX-Setup (1).exe" for a second download);
// empty when it cannot be read.
std::string executableFileName();

}  // namespace vx
