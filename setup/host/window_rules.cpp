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

}  // namespace vx
