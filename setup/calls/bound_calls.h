#pragma once
// The seven calls the setup page makes into the host: setupInfo, setupPick,
// setupInstall, setupLaunch, setupOpen, setupClose, setupUninstall. They run
// on the window's thread, one at a time; the two that take long (the folder
// picker, the installation) hand their work to a background task, which
// answers through the page's events.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calls/shared_state.h"
#include "host/bound_function.h"

namespace vx {

class WebviewWindow;

// What the calls need of the window; tests put a fake in its place.
class CallWindow {
 public:
  virtual ~CallWindow() = default;
  // Ends the message loop (deferred while the close is held).
  virtual void endLoop() = 0;
  // While held, the window offers no close and a close that still comes
  // waits; releasing offers it again and applies a close that came.
  virtual void holdClose(bool held) = 0;
  // Forgets a close that came while held; releasing then applies none.
  virtual void dropHeldClose() = 0;
  // What the installation is doing now, while the close is held: the reason
  // the window gives for refusing the end of the session.
  virtual void setBusyReason(std::string reason) = 0;
  // Safe from any thread; runs later on the window's thread, in order.
  virtual void postWork(std::function<void()> work) = 0;
};

using NamedCall = std::pair<std::string, BoundFunction>;

// The seven calls in the order they are bound, sharing `window` and start-up's
// `state`.
std::vector<NamedCall> setupCalls(std::shared_ptr<CallWindow> window,
                                  std::shared_ptr<SharedState> state);

// Binds the seven calls into `window`, in order; a failed bind is skipped.
// Background tasks may outlive the window: they post through its mailbox,
// which drops their work once the window closed.
void bindSetupCalls(WebviewWindow& window, std::shared_ptr<SharedState> state);

// Whether setupOpen opens `url`: it begins with the product website byte for
// byte, and whatever follows is empty or begins with "/", "?" or "#", so the
// address stays on the website's own host.
bool mayOpen(std::string_view url);

}  // namespace vx
