// The program's start: start-up with nothing observing its installation.
#include <windows.h>

#include "main/gate_settings.h"
#include "main/start_up.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vx::startUp(vx::programGateSettings(), vx::StageHook());
  return 0;
}
