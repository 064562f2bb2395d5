#pragma once
// The interactive setup: the runtime gate, then the setup window with the
// page, until the user or the page ends it.
#include "gate/runtime_gate.h"

namespace vx {

// Runs on the process's main thread, a single-threaded COM apartment. Removes
// the browser-data folder on every way out; shows at most one box of its own
// after the gate's.
void runInteractiveSetup(const GateSettings& gate);

}  // namespace vx
