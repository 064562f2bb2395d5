#pragma once
// Where the runtime gate fetches Microsoft's bootstrapper and which page it
// opens when it cannot: build settings, so that a test build can point both
// at a local server.
#include "gate/runtime_gate.h"

namespace vx {

GateSettings programGateSettings();

}  // namespace vx
