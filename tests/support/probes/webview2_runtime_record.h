#pragma once
// What the probe runtime (webview2_runtime.cpp) saw of the loader's calls, read
// by tests through its export probeRecord. Behaviour is chosen per call by the
// environment variable VX_PROBE_RUNTIME, a list of words:
//   refuse=<n>       the first n calls since probeReset return E_UNEXPECTED;
//   report=ok        (default) the handler gets S_OK and an environment;
//   report=failure   the handler gets E_ACCESSDENIED and no object;
//   report=failure-once  so does the first call's handler, later ones get an
//                    environment;
//   move-to=<folder> (last) before a failure report, the per-user runtime
//                    registration's folder becomes <folder>, as an update
//                    swapping the runtime's version folder would leave it,
//                    and these words are cleared (the runtime there is sound);
//   report=stranger  the handler gets S_OK and an object that is no environment;
//   report=never     the handler is kept and never called.
// Reports arrive through a thread timer, so only a pumping caller sees them.
#include <windows.h>

namespace vx::test {

inline constexpr wchar_t kProbeVersion[] = L"probe 7.0.0.1";  // from the sibling DLL

struct ProbeRecord {
  int calls;          // calls of the entry point since probeReset
  int firstArgument;  // the bool, as the byte the runtime reads
  int runtimeType;
  wchar_t userDataFolder[MAX_PATH];
  bool optionsGiven;
  bool handlerAnswersOwnIid;  // QueryInterface for its IID gave itself
  bool handlerRefusesOthers;  // E_NOINTERFACE and a null pointer otherwise
  int handlerResult;          // what the handler's Invoke returned
  bool handlerReleased;       // our reference dropped after the report
};

using ProbeRecordFunction = const ProbeRecord*(__cdecl*)();
using ProbeResetFunction = void(__cdecl*)();

}  // namespace vx::test
