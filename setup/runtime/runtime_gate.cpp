#include "runtime/runtime_gate.h"

namespace vx {

// Detection and the bootstrapper come with the runtime provisioning work; until
// then a missing runtime shows as the window's own failure box.
GateAnswer runtimeGate() {
  return GateAnswer::GoOn;
}

}  // namespace vx
