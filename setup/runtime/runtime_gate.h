#pragma once
// Whether the interactive setup may open its window: the browser runtime it
// needs is there.
namespace vx {

enum class GateAnswer { GoOn, End };

// Runs before anything of the window exists; when it answers End, start-up
// ends having created nothing.
GateAnswer runtimeGate();

}  // namespace vx
