#pragma once
// The window's address for other threads: work for its thread and scripts
// for its page. Background tasks and the event channel hold it shared, so it
// outlives the window; the window closes it before it goes, and from then on
// whatever a late task posts (a folder picker the user answered after the
// window closed) is dropped instead of reaching freed memory.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "channel/event_channel.h"
#include "host/work_queue.h"

namespace vx {

class WindowMailbox final : public ScriptTarget {
 public:
  using EvaluateScript = std::function<void(std::string_view script)>;

  // `wake` tells the window's thread that work waits (posts it a message);
  // `evaluateScript` runs a script in the page. Both are called only while the
  // mailbox is open: `wake` from any thread with the queue locked,
  // `evaluateScript` on the window's thread inside runPending.
  WindowMailbox(std::function<void()> wake, EvaluateScript evaluateScript);

  // Safe from any thread; dropped once closed.
  void postWork(std::function<void()> work) { queue_.post(std::move(work)); }
  void postScript(std::string script) override;

  // On the window's thread: runs what waits, oldest first.
  void runPending() { queue_.runPending(); }

  // Drops what waits and everything posted later; neither function given
  // at construction is called again.
  void close() { queue_.close(); }

 private:
  EvaluateScript evaluateScript_;
  WorkQueue queue_;
};

}  // namespace vx
