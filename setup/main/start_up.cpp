#include <windows.h>

#include <memory>

#include "calls/shared_state.h"
#include "common/handles.h"
#include "engine/silent_update.h"
#include "main/carried_data.h"
#include "main/diagnostics.h"
#include "main/gate_dialogs.h"
#include "main/interactive_setup.h"
#include "main/message_boxes.h"
#include "main/mode.h"
#include "main/start_up.h"

namespace vx {

void startUp(const GateSettings& gate, StageHook stageHook) noexcept {
  try {
    ComApartment com(COINIT_APARTMENTTHREADED);
    auto state =
        std::make_shared<SharedState>(kStagePace, std::move(stageHook), carriedApplicationImage());
    if (selectMode(commandLineArguments()) == Mode::Silent) {
      // The update is sure to install: the image unpacks during its pause.
      state->install.image->start();
      // No window is made, so the reference stays empty and every event of
      // the installation goes nowhere.
      if (InstallOutcome updated = silentInstall(state->install, state->installedPath);
          !updated.ok()) {
        const InstallFailure& failed = updated.failure();
        reportFailure("the silent update failed: " + std::string(endingName(failed.ending)),
                      failed.status);
        showUpdateFailure(failed.status.message());
      }
      return;
    }
    runInteractiveSetup(gate, MessageBoxGateDialogs(), std::move(state));
  } catch (...) {
    // The boundary to the system: whatever escaped ends the program quietly,
    // as every other way out does, but not without saying why.
    reportCaught("start-up stopped");
  }
}

}  // namespace vx
