#pragma once
// Start-up: chooses between the silent update and the interactive setup, and
// owns what the run's parts share.
#include "engine/install_context.h"
#include "gate/runtime_gate.h"

namespace vx {

// On the process's main thread, for the whole run. `stageHook` observes each
// stage of an installation: the program passes none. Nothing escapes: every
// way out ends here, and the process then ends with exit status 0.
void startUp(const GateSettings& gate, StageHook stageHook) noexcept;

}  // namespace vx
