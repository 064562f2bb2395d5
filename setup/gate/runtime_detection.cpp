#include "common/webview2_runtime_choice.h"
#include "gate/runtime_detection.h"

namespace vx {

bool webview2Installed() {
  return runtimeAvailable(machineRuntimeChoice());
}

}  // namespace vx
