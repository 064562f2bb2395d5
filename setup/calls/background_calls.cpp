#include "calls/background_calls.h"
#include "calls/background_task.h"
#include "channel/events.h"
#include "common/user_texts.h"
#include "engine/install.h"
#include "engine/powershell.h"

namespace vx {

void startPicker(std::shared_ptr<const SharedState> state, std::string startFolder) {
  bool started = startTask([state, startFolder = std::move(startFolder)] {
    std::string picked;
    try {
      picked = pickFolder(startFolder);
    } catch (...) {
      picked.clear();  // a failed picker reads as a cancel
    }
    sendPicked(state->window, picked);
  });
  if (!started)
    sendPicked(state->window, "");
}

void InstallTasks::start(InstallOptions options) {
  // The page starts a new installation only after an error; an overlapping
  // one would race the first for the same files.
  if (running_)
    return;
  running_ = true;
  window_->holdClose(true);
  auto self = shared_from_this();
  bool started = startTask([self, options = std::move(options)] {
    bool succeeded = self->run(options);
    // After the last event, so a held close lets the page see the outcome.
    self->window_->postWork([self, succeeded] { self->finished(succeeded); });
  });
  // The page shows whatever the installation ended with; a task that never
  // started still needs a text.
  if (!started) {
    sendError(state_->window, kUnexpectedFailure.text);
    finished(false);
  }
}

// On the task's thread: the outcome goes out as an event, never to the window.
bool InstallTasks::run(const InstallOptions& options) {
  try {
    InstallOutcome outcome = install(options, observedContext());
    if (!outcome.ok()) {
      sendError(state_->window, outcome.failure().status.message());
      return false;
    }
    // Before done: the page may call setupLaunch as soon as it sees it.
    state_->installedPath.set(outcome.value());
    sendDone(state_->window, state_->installedPath.get());
    return true;
  } catch (...) {
    sendError(state_->window, escapedFailure().status.message());
    return false;
  }
}

// The installation's context with each stage's message handed to the window
// as the reason it gives for refusing the end of the session. Before the
// context's own hook, which may stop or fail the stage.
InstallContext InstallTasks::observedContext() {
  InstallContext context = state_->install;
  context.stageHook = [self = shared_from_this(), inner = context.stageHook](int pct,
                                                                             std::string_view msg) {
    self->window_->postWork(
        [self, reason = std::string(msg)] { self->window_->setBusyReason(reason); });
    if (inner)
      inner(pct, msg);
  };
  return context;
}

// A close that came while an installation failed would take its error away
// before the user read it: the window stays with the error and its retry.
void InstallTasks::finished(bool succeeded) {
  running_ = false;
  if (!succeeded)
    window_->dropHeldClose();
  window_->holdClose(false);
}

}  // namespace vx
