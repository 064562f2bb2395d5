#pragma once
// The interactive setup: the runtime gate, then the setup window with the
// page, until the user or the page ends it.
#include <memory>

#include "calls/shared_state.h"
#include "gate/runtime_gate.h"

namespace vx {

// Runs on the process's main thread, a single-threaded COM apartment. While
// another process of this user in this session runs its wizard, brings that
// wizard to the front and returns, touching nothing else. Removes
// the browser-data folder on every way out; shows at most one box of its own
// after the gate's, which `dialogs` shows. Sets the window reference in
// `state` once the window exists, before the page loads.
void runInteractiveSetup(const GateSettings& gate, const GateDialogs& dialogs,
                         std::shared_ptr<SharedState> state);

}  // namespace vx
