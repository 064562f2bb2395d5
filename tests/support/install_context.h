#pragma once
// The context of an installation run inside a test program, and start-up's
// shared state as a test program makes it.
#include <memory>

#include "calls/shared_state.h"
#include "engine/install_context.h"
#include "support/event_recorder.h"

namespace vx::test {

// The events to `recorder`, no pause after a stage (the program's pace is
// measured end to end), nothing at the stages, and the test image as it is
// carried now.
InstallContext testContext(const EventRecorder& recorder);

// The same with no window: every event goes nowhere, as in the silent update.
InstallContext testContext();

// The window reference set to `recorder` (empty without one), and an
// installation's context as testContext() makes it.
std::shared_ptr<SharedState> testSharedState(EventRecorder* recorder = nullptr);

}  // namespace vx::test
