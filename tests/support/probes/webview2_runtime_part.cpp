// A DLL the probe runtime imports from its own folder, as the real runtime's
// browser DLL relies on files beside it: loading the probe proves that the
// loader lets a runtime resolve its dependencies from there.
#include <windows.h>

#include "support/probes/webview2_runtime_record.h"

extern "C" __declspec(dllexport) const wchar_t* probeRuntimeVersion() {
  return vx::test::kProbeVersion;
}
