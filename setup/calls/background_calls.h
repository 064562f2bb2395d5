#pragma once
// The two calls whose work outlasts the call: the folder picker and the
// installation. Each runs in a background task of its own and answers
// through the page's events; the call itself returns at once.
#include <memory>
#include <string>

#include "calls/bound_calls.h"
#include "calls/shared_state.h"
#include "engine/install.h"

namespace vx {

// Shows the folder picker at `startFolder`, then sends picked with the
// chosen folder, or with empty text for a cancel or any failure.
void startPicker(std::shared_ptr<const SharedState> state, std::string startFolder);

// One installation at a time. While it runs, the window offers no close and
// a close that still comes is held, so closing never leaves a half-installed
// application behind: such a close takes effect once the installation has
// succeeded, and is forgotten when it failed, so that the user reads the
// error. Meanwhile the window refuses the end of the session, giving the
// current stage's message as its reason.
class InstallTasks : public std::enable_shared_from_this<InstallTasks> {
 public:
  InstallTasks(std::shared_ptr<CallWindow> window, std::shared_ptr<SharedState> state)
      : window_(std::move(window)), state_(std::move(state)) {}

  // On the window's thread. Starts the installation, which sends error or
  // done (the installed path kept in the state first) and then releases the
  // close; does nothing while one runs.
  void start(InstallOptions options);

  // On the window's thread: whether an installation runs, until its outcome
  // has been sent.
  bool running() const { return running_; }

 private:
  bool run(const InstallOptions& options);  // true for a success
  InstallContext observedContext();
  void finished(bool succeeded);

  std::shared_ptr<CallWindow> window_;
  std::shared_ptr<SharedState> state_;
  bool running_ = false;  // touched on the window's thread only
};

}  // namespace vx
