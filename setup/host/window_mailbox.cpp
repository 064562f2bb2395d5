#include "host/window_mailbox.h"

namespace vx {

WindowMailbox::WindowMailbox(std::function<void()> wake, EvaluateScript evaluateScript)
    : evaluateScript_(std::move(evaluateScript)), queue_(std::move(wake)) {}

void WindowMailbox::postScript(std::string script) {
  // Runs only from runPending, so never after close(): the page it writes
  // to is still there.
  postWork([this, script = std::move(script)] { evaluateScript_(script); });
}

}  // namespace vx
