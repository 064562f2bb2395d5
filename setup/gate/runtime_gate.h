#pragma once
// Whether the interactive setup may open its window: the browser runtime it
// needs is there, or the user let setup install it and now it is.
#include <string>

#include "gate/webview2_bootstrap.h"

namespace vx {

enum class GateAnswer { GoOn, End };

struct GateSettings {
  BootstrapSettings bootstrap;
  std::string downloadPage;  // opened in the user's browser when setup cannot install the runtime
};

// Runs before anything of the window exists; when it answers End, start-up
// ends having created nothing. Asks before it downloads anything; a failure
// shows one box and then the download page.
GateAnswer runtimeGate(const GateSettings& settings);

}  // namespace vx
