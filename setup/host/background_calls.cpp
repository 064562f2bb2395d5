#include "channel/events.h"
#include "common/user_texts.h"
#include "engine/install.h"
#include "engine/installed_path.h"
#include "engine/powershell.h"
#include "host/background_calls.h"
#include "host/background_task.h"

namespace vx {

void startPicker(std::string startFolder) {
  bool started = startTask([startFolder = std::move(startFolder)] {
    std::string picked;
    try {
      picked = pickFolder(startFolder);
    } catch (...) {
      picked.clear();  // a failed picker reads as a cancel
    }
    sendPicked(picked);
  });
  if (!started)
    sendPicked("");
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
    sendError(kUnexpectedFailure.text);
    finished();
  }
}

// On the task's thread: the outcome goes out as an event, never to the window.
void InstallTasks::run(const InstallOptions& options) {
  try {
    Status result = install(options);
    if (result.ok())
      sendDone(installedPath().get());
    else
      sendError(result.message());
  } catch (...) {
    sendError(escapedFailureMessage());
  }
}

void InstallTasks::finished() {
  running_ = false;
  host_->holdClose(false);
}

}  // namespace vx
