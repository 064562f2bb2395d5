#include "host/window_rules.h"

namespace vx {

bool CloseGate::requestEnd() {
  if (!held_)
    return true;
  deferred_ = true;
  return false;
}

bool CloseGate::hold(bool held) {
  held_ = held;
  if (held_ || !deferred_)
    return false;
  deferred_ = false;
  return true;
}

bool NavigationGate::allow() {
  bool allowed = expected_;
  expected_ = false;
  return allowed;
}

POINT centredOrigin(SIZE screen, int width, int height) {
  return {(screen.cx - width) / 2, (screen.cy - height) / 2};
}

}  // namespace vx
