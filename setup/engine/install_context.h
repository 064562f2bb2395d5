#pragma once
// What an installation talks to besides the machine, handed in by whoever
// starts it: start-up for the program, each test for itself.
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "channel/event_channel.h"
#include "engine/image_unpacking.h"

namespace vx {

// The program's pause after each announced stage, so that the user can read
// each stage, also one that ends at once.
inline constexpr std::chrono::milliseconds kStagePace{180};

// Called on the installing thread with a stage's percentage and message once
// the stage has been announced, before its work. The program has none; its
// staged test build stops or fails the installation here, where a crash or a
// fault would hit it.
using StageHook = std::function<void(int pct, std::string_view msg)>;

struct InstallContext {
  const WindowReference& window;  // where the events go; empty in the silent update
  std::chrono::milliseconds stagePace = kStagePace;
  StageHook stageHook;  // empty: nothing observes the stages
  // The application image, unpacked beside the first stages of each run
  // that starts it; one for all runs, which it outlives.
  std::shared_ptr<ImageUnpacking> image;
};

}  // namespace vx
