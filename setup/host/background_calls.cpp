#include "channel/events.h"
#include "common/user_texts.h"
#include "engine/install.h"
#include "engine/powershell.h"
#include "host/background_calls.h"
#include "host/background_task.h"

namespace vx {

void startPicker(std::shared_ptr<const HostState> state, std::string startFolder) {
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
  host_->holdClose(true);
  auto self = shared_from_this();
  bool started = startTask([self, options = std::move(options)] {
    self->run(options);
    // After the last event, so a held close lets the page see the outcome.
    self->host_->postWork([self] { self->finished(); });
  });
  // The page shows whatever the installation ended with; a task that never
  // started still needs a text.
  if (!started) {
    sendError(state_->window, kUnexpectedFailure.text);
    finished();
  }
}

// On the task's thread: the outcome goes out as an event, never to the window.
void InstallTasks::run(const InstallOptions& options) {
  try {
    InstallResult result = install(options, state_->install);
    if (!result.status.ok()) {
      sendError(state_->window, result.status.message());
      return;
    }
    // Before done: the page may call setupLaunch as soon as it sees it.
    state_->installedPath.set(result.executable);
    sendDone(state_->window, state_->installedPath.get());
  } catch (...) {
    sendError(state_->window, escapedFailureMessage());
  }
}

void InstallTasks::finished() {
  running_ = false;
  host_->holdClose(false);
}

}  // namespace vx
