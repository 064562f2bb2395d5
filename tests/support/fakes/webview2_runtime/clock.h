#pragma once
// Time stamps for start-up measurements: each reading gives the performance
// counter (for spans inside the process) and the system clock (to relate to
// the process's creation and to the harness's browser, which read the same
// wall clock).
#include <nlohmann/json.hpp>

namespace vx::fake_webview2 {

// {"epochMs": system clock in ms since 1970, "qpcMs": performance counter in ms}.
nlohmann::ordered_json clockReading();
// When the system created this process, in ms since 1970; 0 when unknown.
double processStartEpochMs();
// The reading taken when the DLL was attached to the process.
void noteLoaded();
nlohmann::ordered_json loadedReading();

}  // namespace vx::fake_webview2
