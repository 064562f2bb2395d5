// Start-up: chooses between the silent update and the interactive setup.
#include <windows.h>

#include "common/handles.h"
#include "engine/silent_update.h"
#include "main/gate_settings.h"
#include "main/interactive_setup.h"
#include "main/message_boxes.h"
#include "main/mode.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Nothing may escape start-up: every way out ends with exit status 0.
  try {
    vx::ComApartment com(COINIT_APARTMENTTHREADED);
    if (vx::selectMode(vx::commandLineArguments()) == vx::Mode::Silent) {
      if (vx::Status result = vx::silentInstall(); !result.ok())
        vx::showUpdateFailure(result.message());
      return 0;
    }
    vx::runInteractiveSetup(vx::programGateSettings());
  } catch (...) {
  }
  return 0;
}
