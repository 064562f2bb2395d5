#include "common/webview2_registration.h"
#include "gate/runtime_detection.h"

namespace vx {

bool webview2Installed() {
  // Machine-wide first: that is where a system-wide Evergreen install lives,
  // and where an uninstall leaves "0.0.0.0" behind.
  for (const EdgeUpdateLocation* location : kRuntimeLocations) {
    if (isPresentVersion(webview2Version(*location)))
      return true;
  }
  return false;
}

}  // namespace vx
