#pragma once
// The state start-up shares with the bound calls and their background tasks.
#include <chrono>
#include <memory>
#include <utility>

#include "channel/event_channel.h"
#include "engine/install_context.h"
#include "engine/installed_path.h"

namespace vx {

// Made by start-up, one per run. The background tasks share its ownership:
// start-up does not wait for them, and a folder picker may still be open
// when the message loop ends.
struct SharedState {
  SharedState(std::chrono::milliseconds stagePace, StageHook stageHook, PackedBytes image)
      : install{window, stagePace, std::move(stageHook), std::make_shared<ImageUnpacking>(image)} {}
  SharedState(const SharedState&) = delete;
  SharedState& operator=(const SharedState&) = delete;

  // Set by start-up before the page loads, never cleared; empty in the
  // silent update.
  WindowReference window;
  // Written by a successful installation's task before it sends done; read
  // on the window's thread by setupLaunch.
  InstalledPath installedPath;
  // What each installation talks to; its events go through `window`.
  InstallContext install;
};

}  // namespace vx
