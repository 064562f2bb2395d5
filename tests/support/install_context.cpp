#include "support/install_context.h"
#include "support/test_image.h"

namespace vx::test {

namespace {

InstallContext contextFor(const WindowReference& window) {
  return InstallContext{window, std::chrono::milliseconds(0), StageHook(),
                        std::make_shared<ImageUnpacking>(testImage())};
}

}  // namespace

InstallContext testContext(const EventRecorder& recorder) {
  return contextFor(recorder.window());
}

InstallContext testContext() {
  static const WindowReference noWindow;
  return contextFor(noWindow);
}

std::shared_ptr<SharedState> testSharedState(EventRecorder* recorder) {
  auto state =
      std::make_shared<SharedState>(std::chrono::milliseconds(0), StageHook(), testImage());
  if (recorder)
    state->window.set(recorder->target());
  return state;
}

}  // namespace vx::test
